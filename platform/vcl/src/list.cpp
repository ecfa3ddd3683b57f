/*
 * Keeps an ordered list of untyped pointers in a vector and throws EListError for an index out of
 * range. It never frees what the pointers refer to, so that stays with the caller. Null is a valid
 * item: SetCount adds nulls and Pack removes them.
 */
#include "vcl/list.h"

#include <algorithm>
#include <string>

#include "vcl/exceptions.h"

void TList::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

int TList::Add(void* item) {
  items_.push_back(item);
  return Count() - 1;
}

void TList::Insert(int index, void* item) {
  // Unlike CheckIndex, this accepts an index equal to Count, which appends.
  if (index < 0 || index > Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  items_.insert(items_.begin() + index, item);
}

void TList::Delete(int index) {
  CheckIndex(index);
  items_.erase(items_.begin() + index);
}

// Takes out the first match only and returns the index it had, or -1 if there was none.
int TList::Remove(void* item) {
  const int index = IndexOf(item);
  if (index >= 0) Delete(index);
  return index;
}

int TList::IndexOf(void* item) const {
  const auto found = std::find(items_.begin(), items_.end(), item);
  return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

void TList::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  std::swap(items_[static_cast<std::size_t>(index1)], items_[static_cast<std::size_t>(index2)]);
}

void TList::Move(int currentIndex, int newIndex) {
  if (currentIndex == newIndex) return;
  CheckIndex(currentIndex);
  CheckIndex(newIndex);
  void* item = items_[static_cast<std::size_t>(currentIndex)];
  items_.erase(items_.begin() + currentIndex);
  // newIndex refers to the list after the erase: moving 0 to 2 in A B C D gives B C A D.
  items_.insert(items_.begin() + newIndex, item);
}

void TList::Clear() {
  items_.clear();
  items_.shrink_to_fit();
}

void TList::Pack() { std::erase(items_, nullptr); }

void TList::Sort(const std::function<int(void*, void*)>& compare) {
  // Items that compare equal keep their order. The callback must order items consistently, with a
  // negative result meaning that a comes first.
  std::stable_sort(items_.begin(), items_.end(),
                   [&compare](void* a, void* b) { return compare(a, b) < 0; });
}

void* TList::Items(int index) const {
  CheckIndex(index);
  return items_[static_cast<std::size_t>(index)];
}

void TList::SetItems(int index, void* item) {
  CheckIndex(index);
  items_[static_cast<std::size_t>(index)] = item;
}

void TList::SetCount(int count) {
  if (count < 0) throw EListError("List count out of bounds (" + std::to_string(count) + ")");
  items_.resize(static_cast<std::size_t>(count), nullptr);
}

void TList::SetCapacity(int capacity) {
  if (capacity < Count())
    throw EListError("List capacity out of bounds (" + std::to_string(capacity) + ")");
  if (capacity > Capacity()) {
    items_.reserve(static_cast<std::size_t>(capacity));
  } else {
    // reserve never shrinks a vector, so the items are copied into a smaller one and swapped in.
    std::vector<void*> smaller;
    smaller.reserve(static_cast<std::size_t>(capacity));
    smaller.assign(items_.begin(), items_.end());
    items_.swap(smaller);
  }
}
