// Reads the flattened members of a data object in template order.
//
// The first failure sticks: later reads give zeros and the cursor keeps the
// first message, so a reader can take several members and check once.
#pragma once

#include <xfile/document.h>
#include <xfile/result.h>

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <string>

namespace xfile::detail {

class ValueCursor {
 public:
  explicit ValueCursor(const DataObject& object) : object_(object) {}

  // A count or an index: an integer from 0 to 2^32 - 1 (a real that is a
  // whole number passes too).
  std::uint32_t Dword(const char* what) {
    const Value* value = Take(what);
    if (value == nullptr) return 0;
    if (const auto* integer = std::get_if<std::int64_t>(value); integer && *integer >= 0 && *integer <= 0xFFFFFFFFll)
      return static_cast<std::uint32_t>(*integer);
    return OtherDword(*value, what);
  }
  // A count of items of `valuesEach` values each, no more than the values
  // that remain could hold.
  std::uint32_t Count(const char* what, std::size_t valuesEach);
  // Any finite number a float can hold.
  float Float(const char* what) {
    const Value* value = Take(what);
    if (value == nullptr) return 0;
    if (const auto* real = std::get_if<double>(value); real && *real >= -FLT_MAX && *real <= FLT_MAX)
      return static_cast<float>(*real);
    return OtherFloat(*value, what);
  }
  const std::string& String(const char* what);

  std::size_t Remaining() const { return object_.values.size() - pos_; }
  bool ok() const { return error_.empty(); }
  Error error() const { return BadFile(error_); }
  // Records a failure found by the caller (an index out of range, ...).
  void Fail(const std::string& what);

 private:
  // The next value, or null (and a failure) when there is none or an
  // earlier read failed.
  const Value* Take(const char* what) {
    if (ok() && pos_ < object_.values.size()) return &object_.values[pos_++];
    if (ok()) Fail(std::string("the ") + what + " is missing");
    return nullptr;
  }
  // Dword and Float for the values their inline part does not take.
  std::uint32_t OtherDword(const Value& value, const char* what);
  float OtherFloat(const Value& value, const char* what);

  const DataObject& object_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace xfile::detail
