/*
 * Keeps a vector of text and object pairs that can be held in sorted order, and supplies the
 * storage operations that the inherited list algorithms build on. Insertions end in InsertItem,
 * and each edit of the vector is bracketed by Changing and Changed, which fire their events only
 * while no update is open. While sorted_ is set, Find's binary search picks the insertion point
 * and answers IndexOf, so the caller can't place or overwrite text by position.
 */
#include "vcl/string_list.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

#include "vcl/exceptions.h"

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

int TStringList::Add(const AnsiString& text) { return AddObject(text, nullptr); }

int TStringList::AddObject(const AnsiString& text, TObject* object) {
  int index = Count();
  // Find leaves the insertion point in index even when it returns false, so a miss needs no second
  // search. An unsorted list skips it and appends at Count().
  if (sorted_ && Find(text, index)) {
    switch (duplicates_) {
      case dupIgnore:
        return index;
      case dupError:
        throw EStringListError("String list does not allow duplicates");
      case dupAccept:
        break;
    }
  }
  InsertItem(index, text, object);
  return index;
}

void TStringList::Insert(int index, const AnsiString& text) {
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  // Unlike CheckIndex, this lets index equal Count(), which appends.
  if (index < 0 || index > Count())
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
  InsertItem(index, text, nullptr);
}

void TStringList::InsertItem(int index, const AnsiString& text, TObject* object) {
  Changing();
  items_.insert(items_.begin() + index, Item{text, object});
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  items_.erase(items_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  if (items_.empty()) return;
  Changing();
  items_.clear();
  Changed();
}

int TStringList::IndexOf(const AnsiString& text) const {
  if (!sorted_) return TStrings::IndexOf(text);
  int index = 0;
  return Find(text, index) ? index : -1;
}

bool TStringList::Find(const AnsiString& text, int& index) const {
  // The first of equal strings, so that IndexOf agrees with an unsorted scan.
  int low = 0;
  // With a, b, b, c and text b, high goes 4, 2, 1, then low becomes 1: the first b.
  int high = Count();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (CompareStrings(items_[static_cast<std::size_t>(middle)].text, text) < 0)
      low = middle + 1;
    else
      high = middle;
  }
  index = low;
  return low < Count() && CompareStrings(items_[static_cast<std::size_t>(low)].text, text) == 0;
}

void TStringList::Sort() {
  Changing();
  std::stable_sort(items_.begin(), items_.end(), [this](const Item& a, const Item& b) {
    return CompareStrings(a.text, b.text) < 0;
  });
  Changed();
}

void TStringList::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  // Order the items before the flag goes up, because Find relies on that order. Clearing the flag
  // leaves the items where they are.
  if (sorted) Sort();
  sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
  if (caseSensitive == case_sensitive_) return;
  case_sensitive_ = caseSensitive;
  // The order under the old comparison may not hold under the new one: "B" precedes "a" by byte
  // value but follows it when case is ignored.
  if (sorted_) Sort();
}

AnsiString TStringList::Get(int index) const {
  CheckIndex(index);
  return items_[static_cast<std::size_t>(index)].text;
}

TObject* TStringList::GetObject(int index) const {
  CheckIndex(index);
  return items_[static_cast<std::size_t>(index)].object;
}

void TStringList::Put(int index, const AnsiString& text) {
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(index);
  Changing();
  items_[static_cast<std::size_t>(index)].text = text;
  Changed();
}

void TStringList::PutObject(int index, TObject* object) {
  // Allowed on a sorted list too, since the object plays no part in the order.
  CheckIndex(index);
  Changing();
  items_[static_cast<std::size_t>(index)].object = object;
  Changed();
}

void TStringList::SetUpdateState(bool updating) {
  if (updating)
    Changing();
  else
    Changed();
}

int TStringList::CompareStrings(const AnsiString& a, const AnsiString& b) const {
  return case_sensitive_ ? std::strcmp(a.c_str(), b.c_str()) : strcasecmp(a.c_str(), b.c_str());
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}
