// TStringList: the framework's list of strings with objects.
//
// A sorted list keeps its strings in CompareStrings order (case-insensitive
// unless CaseSensitive) and places Add at the sorted position; Duplicates
// says what Add does with a string already there. OnChanging and OnChange
// bracket every change (once per BeginUpdate/EndUpdate pair).
#pragma once

#include <vector>

#include "vcl/events.h"
#include "vcl/strings.h"

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
 public:
  int Count() const override { return static_cast<int>(items_.size()); }

  int Add(const AnsiString& text) override;
  int AddObject(const AnsiString& text, TObject* object) override;
  // EStringListError "Operation not allowed on sorted list" for a sorted list.
  void Insert(int index, const AnsiString& text) override;
  void Delete(int index) override;
  void Clear() override;
  int IndexOf(const AnsiString& text) const override;

  // Binary search of a sorted list: true and the index when found, otherwise
  // false and the index where the string would go.
  bool Find(const AnsiString& text, int& index) const;
  virtual void Sort();

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }
  bool CaseSensitive() const { return case_sensitive_; }
  void SetCaseSensitive(bool caseSensitive);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  AnsiString Get(int index) const override;
  TObject* GetObject(int index) const override;
  void Put(int index, const AnsiString& text) override;
  void PutObject(int index, TObject* object) override;
  void SetUpdateState(bool updating) override;
  int CompareStrings(const AnsiString& a, const AnsiString& b) const override;

  virtual void Changing();
  virtual void Changed();

 private:
  struct Item {
    AnsiString text;
    TObject* object = nullptr;
  };

  void CheckIndex(int index) const;
  void InsertItem(int index, const AnsiString& text, TObject* object);

  std::vector<Item> items_;
  bool sorted_ = false;
  bool case_sensitive_ = false;
  TDuplicates duplicates_ = dupIgnore;
};
