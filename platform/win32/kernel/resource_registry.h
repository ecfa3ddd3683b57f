// The table of every registered resource, by module, type and name.
#pragma once

#include <win32/resource.h>

#include "resource_id.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

// What an HRSRC points at. Its bytes never change once registered.
struct HRSRC__ {
  std::vector<std::uint8_t> storage;  // at least one byte, so even an empty resource has an address
  DWORD size = 0;
};

namespace win32 {

// Why a look-up found nothing.
enum class ResourceMiss { NoResources, NoSuchType, NoSuchName };

class ResourceRegistry {
 public:
  // The one registry of the process, never destroyed (usable during exit).
  static ResourceRegistry& Instance();

  // `module` is a canonical module name. Replaces an earlier registration
  // for later look-ups; the earlier record stays valid.
  void Add(const std::string& module, const ResourceId& type, const ResourceId& name,
           std::span<const std::uint8_t> bytes);

  std::variant<HRSRC, ResourceMiss> Find(const std::string& module, const ResourceId& type,
                                         const ResourceId& name) const;

  // Whether `resource` is a record of this registry.
  bool Owns(HRSRC resource) const;

 private:
  using ByName = std::map<ResourceId, HRSRC>;
  using ByType = std::map<ResourceId, ByName>;

  mutable std::mutex mutex_;
  std::map<std::string, ByType> modules_;
  std::deque<std::unique_ptr<HRSRC__>> records_;  // every record ever made
  std::unordered_set<HRSRC> known_;
};

}  // namespace win32
