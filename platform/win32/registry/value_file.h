// The text form of a key's values: a regedit-style file, one value a line.
#pragma once

#include <win32/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace win32::registry {

struct Value {
  std::string name;  // as first written; compared without regard to ASCII case
  DWORD type = 0;
  std::vector<BYTE> data;
};

// The values of one key, in the order they were first written, with an
// index by name so that finding and setting a value take constant time and
// a key of many values is read in time linear in its size.
class ValueList {
 public:
  const std::vector<Value>& values() const { return values_; }

  const Value* Find(std::string_view name) const;
  // Replaces the value of that name, keeping its place, or appends it.
  void Set(Value value);
  // False when there was no such value.
  bool Remove(std::string_view name);

 private:
  std::vector<Value> values_;
  // The ASCII lower case of each name, to its position in values_.
  std::unordered_map<std::string, std::size_t> positions_;
};

// Whether a value name can be written to a value file (no line breaks).
bool IsWritableValueName(std::string_view name);

std::string FormatValueFile(const ValueList& values);

struct ParsedValueFile {
  bool ok = false;
  ValueList values;
  std::size_t errorLine = 0;  // 1-based line of the first fault when !ok
  std::string error;          // what is wrong there
};

ParsedValueFile ParseValueFile(std::string_view text);

}  // namespace win32::registry
