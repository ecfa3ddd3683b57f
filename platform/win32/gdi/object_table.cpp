// The process-wide handle table.
//
// Handle values count up from a base well above the small integers that
// double as handles elsewhere (system colour brushes, region kinds), and are
// never reused, so a deleted handle stays invalid for the life of the process.
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "objects.h"

namespace win32 {
namespace {

class HandleTable {
 public:
  static HandleTable& Instance() {
    static HandleTable table;
    return table;
  }

  HGDIOBJ Add(std::shared_ptr<GdiObject> object) {
    if (!object) return nullptr;
    std::lock_guard lock(mutex_);
    next_ += kStep;
    objects_.emplace(next_, std::move(object));
    return reinterpret_cast<HGDIOBJ>(next_);
  }

  std::shared_ptr<GdiObject> Find(HGDIOBJ handle) {
    std::lock_guard lock(mutex_);
    const auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == objects_.end() ? nullptr : it->second;
  }

  bool Remove(HGDIOBJ handle) {
    std::shared_ptr<GdiObject> doomed;  // destroyed after the lock is released
    std::lock_guard lock(mutex_);
    const auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == objects_.end()) return false;
    doomed = std::move(it->second);
    objects_.erase(it);
    return true;
  }

  void MarkStock(HGDIOBJ handle) {
    std::lock_guard lock(mutex_);
    stock_.insert(reinterpret_cast<std::uintptr_t>(handle));
  }
  bool IsStock(HGDIOBJ handle) {
    std::lock_guard lock(mutex_);
    return stock_.count(reinterpret_cast<std::uintptr_t>(handle)) != 0;
  }

  std::size_t Count() {
    std::lock_guard lock(mutex_);
    return objects_.size();
  }

 private:
  static constexpr std::uintptr_t kStep = 4;
  std::mutex mutex_;
  std::uintptr_t next_ = 0x10000;
  std::unordered_map<std::uintptr_t, std::shared_ptr<GdiObject>> objects_;
  std::unordered_set<std::uintptr_t> stock_;
};

}  // namespace

HGDIOBJ RegisterGdiObject(std::shared_ptr<GdiObject> object) {
  return HandleTable::Instance().Add(std::move(object));
}

std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ handle) {
  if (!handle) return nullptr;
  return HandleTable::Instance().Find(handle);
}

bool UnregisterGdiObject(HGDIOBJ handle) { return HandleTable::Instance().Remove(handle); }

std::size_t GdiObjectCount() {
  Stock();  // so that creating the stock set later does not look like a leak
  return HandleTable::Instance().Count();
}

namespace stock_detail {
void MarkStock(HGDIOBJ handle) { HandleTable::Instance().MarkStock(handle); }
}  // namespace stock_detail

bool IsStockObject(HGDIOBJ handle) { return HandleTable::Instance().IsStock(handle); }

}  // namespace win32
