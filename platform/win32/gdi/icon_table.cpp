// The handle table of icons and cursors.
//
// Icons are not GDI objects, so they have a table of their own. Its handle
// values are 2 modulo 4, which no GDI handle is, so that an icon handle
// passed where a GDI object is expected is simply unknown. Handles are never
// reused.
#include "icon_object.h"

#include <mutex>
#include <unordered_map>

namespace win32 {
namespace {

class IconTable {
 public:
  static IconTable& Instance() {
    static IconTable table;
    return table;
  }

  HICON Add(std::shared_ptr<const IconObject> object, bool shared) {
    std::lock_guard lock(mutex_);
    next_ += kStep;
    entries_.emplace(next_, Entry{std::move(object), shared});
    return reinterpret_cast<HICON>(next_);
  }

  std::shared_ptr<const IconObject> Find(HICON icon) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(reinterpret_cast<std::uintptr_t>(icon));
    return it == entries_.end() ? nullptr : it->second.object;
  }

  bool Remove(HICON icon) {
    std::shared_ptr<const IconObject> doomed;  // freed after the lock is released
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(reinterpret_cast<std::uintptr_t>(icon));
    if (it == entries_.end()) return false;
    if (it->second.shared) return true;
    doomed = std::move(it->second.object);
    entries_.erase(it);
    return true;
  }

  std::size_t Count() {
    std::lock_guard lock(mutex_);
    return entries_.size();
  }

 private:
  struct Entry {
    std::shared_ptr<const IconObject> object;
    bool shared;
  };
  static constexpr std::uintptr_t kStep = 4;

  std::mutex mutex_;
  std::uintptr_t next_ = 0x20002;
  std::unordered_map<std::uintptr_t, Entry> entries_;
};

}  // namespace

HICON RegisterIcon(std::shared_ptr<const IconObject> object, bool shared) {
  if (!object) return nullptr;
  return IconTable::Instance().Add(std::move(object), shared);
}

std::shared_ptr<const IconObject> FindIcon(HICON icon) {
  if (!icon) return nullptr;
  return IconTable::Instance().Find(icon);
}

bool DestroyIconHandle(HICON icon) { return icon && IconTable::Instance().Remove(icon); }

std::size_t IconObjectCount() { return IconTable::Instance().Count(); }

}  // namespace win32
