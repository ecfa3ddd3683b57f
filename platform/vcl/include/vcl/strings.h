// TStrings: the interface of a list of strings, each with an attached object.
//
// Derived classes store the strings (TStringList); the base gives everything
// built on the few storage operations: Add, IndexOf, Text, CommaText, files.
// The attached object is not owned: lists of numbers commonly store small
// integers cast to TObject*.
#pragma once

#include "vcl/ansi_string.h"
#include "vcl/persistent.h"

class TStrings : public TPersistent {
 public:
  virtual int Count() const = 0;
  AnsiString Strings(int index) const { return Get(index); }
  void SetStrings(int index, const AnsiString& text) { Put(index, text); }
  AnsiString operator[](int index) const { return Get(index); }
  TObject* Objects(int index) const { return GetObject(index); }
  void SetObjects(int index, TObject* object) { PutObject(index, object); }

  virtual int Add(const AnsiString& text);
  virtual int AddObject(const AnsiString& text, TObject* object);
  void AddStrings(const TStrings* strings);
  virtual void Insert(int index, const AnsiString& text) = 0;
  void InsertObject(int index, const AnsiString& text, TObject* object);
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  void Exchange(int index1, int index2);
  void Move(int currentIndex, int newIndex);

  // Case-insensitive, as the framework compares list strings by default.
  virtual int IndexOf(const AnsiString& text) const;
  int IndexOfObject(TObject* object) const;

  // The lines, each ended by CR LF. SetText splits at CR LF, LF or CR.
  AnsiString Text() const;
  void SetText(const AnsiString& text);
  // Comma-separated items; an item with a blank, comma, quote or control
  // character is quoted with ", and a quote inside one is doubled.
  AnsiString CommaText() const;
  void SetCommaText(const AnsiString& text);

  // Text of a file; EFOpenError when it cannot be read or is not a regular
  // file (a FIFO is refused, not waited on). The list is changed only once
  // the whole file was read.
  virtual void LoadFromFile(const AnsiString& fileName);
  // Writes Text to a new file beside the target and renames it over the
  // target; EFCreateError when it cannot be written (the old file stays).
  virtual void SaveToFile(const AnsiString& fileName) const;

  // Changes between BeginUpdate and the matching EndUpdate are announced once.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return update_count_; }

  void Assign(TPersistent* source) override;

 protected:
  virtual AnsiString Get(int index) const = 0;
  virtual TObject* GetObject(int index) const { (void)index; return nullptr; }
  virtual void Put(int index, const AnsiString& text);
  virtual void PutObject(int index, TObject* object) { (void)index; (void)object; }
  virtual void SetUpdateState(bool updating) { (void)updating; }
  virtual int CompareStrings(const AnsiString& a, const AnsiString& b) const;

 private:
  int update_count_ = 0;
};
