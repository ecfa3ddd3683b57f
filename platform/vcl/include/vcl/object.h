// TObject: the root of the framework's classes.
//
// Property convention of the whole framework: C++ has no __property, so a
// property `Name` is a reader member function `Name()` and a writer
// `SetName(value)`; read-only properties have only the reader. Indexed
// properties take the index first: `Items(i)`, `SetItems(i, value)`. Events
// are public data members holding a closure (see events.h), assigned directly.
#pragma once

#include "vcl/ansi_string.h"

class TObject {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  // The class's name without namespaces, as the system's messages show it.
  AnsiString ClassName() const;
};
