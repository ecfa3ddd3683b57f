// The resource table behind FindResourceA.
#include "resource_registry.h"

#include <algorithm>
#include <cstring>

namespace win32 {

ResourceRegistry& ResourceRegistry::Instance() {
  static ResourceRegistry* registry = new ResourceRegistry;
  return *registry;
}

void ResourceRegistry::Add(const std::string& module, const ResourceId& type, const ResourceId& name,
                           std::span<const std::uint8_t> bytes) {
  // The record is filled before the mutex is taken, so a large copy does not hold up look-ups.
  auto record = std::make_unique<HRSRC__>();
  // Sized first and copied with memcpy: GCC 12 misreads assign() from span
  // iterators here as freeing a pointer into the middle of a block.
  record->storage.resize(std::max<std::size_t>(bytes.size(), 1));
  // An empty span may carry a null pointer, which memcpy must not be given even for zero bytes.
  if (!bytes.empty()) std::memcpy(record->storage.data(), bytes.data(), bytes.size());
  record->size = static_cast<DWORD>(bytes.size());

  std::lock_guard lock(mutex_);
  // The pointer is taken before the move leaves record null. It stays valid as records_ grows,
  // because the deque holds owning pointers and not the records themselves.
  HRSRC handle = record.get();
  records_.push_back(std::move(record));
  known_.insert(handle);
  modules_[module][type][name] = handle;
}

// The level at which the search stops decides the miss: a module with only bitmaps gives
// NoSuchType for an icon, and NoSuchName for an unregistered bitmap.
std::variant<HRSRC, ResourceMiss> ResourceRegistry::Find(const std::string& module, const ResourceId& type,
                                                        const ResourceId& name) const {
  std::lock_guard lock(mutex_);
  const auto types = modules_.find(module);
  if (types == modules_.end()) return ResourceMiss::NoResources;
  const auto names = types->second.find(type);
  if (names == types->second.end()) return ResourceMiss::NoSuchType;
  const auto found = names->second.find(name);
  if (found == names->second.end()) return ResourceMiss::NoSuchName;
  return found->second;
}

// Compares the pointer value only, so any value can be asked about without being dereferenced.
bool ResourceRegistry::Owns(HRSRC resource) const {
  std::lock_guard lock(mutex_);
  return known_.contains(resource);
}

}  // namespace win32
