// Reads the flattened members of a data object in template order.
//
// The first failure sticks: later reads give zeros and the cursor keeps the
// first message, so a reader can take several members and check once.
#pragma once

#include <xfile/document.h>
#include <xfile/result.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace xfile::detail {

class ValueCursor {
 public:
  explicit ValueCursor(const DataObject& object) : object_(object) {}

  // A count or an index: an integer from 0 to 2^32 - 1 (a real that is a
  // whole number passes too).
  std::uint32_t Dword(const char* what);
  // A count of items of `valuesEach` values each, no more than the values
  // that remain could hold.
  std::uint32_t Count(const char* what, std::size_t valuesEach);
  // Any finite number a float can hold.
  float Float(const char* what);
  const std::string& String(const char* what);

  std::size_t Remaining() const { return object_.values.size() - pos_; }
  bool ok() const { return error_.empty(); }
  Error error() const { return BadFile(error_); }
  // Records a failure found by the caller (an index out of range, ...).
  void Fail(const std::string& what);

 private:
  const Value* Take(const char* what);

  const DataObject& object_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace xfile::detail
