// TList: an ordered list of untyped pointers.
//
// Null entries are allowed (Pack removes them). Indexes out of range raise
// EListError "List index out of bounds (i)".
#pragma once

#include <functional>
#include <vector>

#include "vcl/object.h"

class TList : public TObject {
 public:
  int Add(void* item);
  void Insert(int index, void* item);
  void Delete(int index);
  // Removes the first entry equal to `item`; returns its former index or -1.
  int Remove(void* item);
  int IndexOf(void* item) const;
  void Exchange(int index1, int index2);
  void Move(int currentIndex, int newIndex);
  void* First() const { return Items(0); }
  void* Last() const { return Items(Count() - 1); }
  void Clear();
  // Drops the null entries.
  void Pack();
  // Sorts with a comparison that is negative, zero or positive.
  void Sort(const std::function<int(void*, void*)>& compare);

  void* Items(int index) const;
  void SetItems(int index, void* item);
  void* operator[](int index) const { return Items(index); }

  int Count() const { return static_cast<int>(items_.size()); }
  // Growing adds null entries, shrinking drops the last ones.
  void SetCount(int count);
  int Capacity() const { return static_cast<int>(items_.capacity()); }
  // Raises EListError for a capacity below Count.
  void SetCapacity(int capacity);

 private:
  void CheckIndex(int index) const;

  std::vector<void*> items_;
};
