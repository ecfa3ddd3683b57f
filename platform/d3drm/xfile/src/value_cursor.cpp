/*
 * The inline reads hand over values they do not take, which are converted here or recorded as the
 * failure that stops later reads.
 */
#include "value_cursor.h"

#include <cfloat>
#include <cmath>

namespace xfile::detail {

// error_ doubles as the flag ok() tests; the suffix keeps it non-empty even when the message is
// empty.
void ValueCursor::Fail(const std::string& what) {
  if (!error_.empty()) return;
  error_ = what;
  if (!object_.name.empty())
    error_ += " in " + object_.templateName + " " + object_.name;
  else
    error_ += " in a " + object_.templateName;
}

std::uint32_t ValueCursor::OtherDword(const Value& value, const char* what) {
  if (const auto* real = std::get_if<double>(&value)) {
    // The range test must precede the cast, which is undefined for values that do not fit; 3.0
    // gives 3, 3.5 and NaN fail.
    if (*real >= 0 && *real <= 4294967295.0 && std::floor(*real) == *real) return static_cast<std::uint32_t>(*real);
  }
  Fail(std::string("the ") + what + " is not a count or index");
  return 0;
}

std::uint32_t ValueCursor::Count(const char* what, std::size_t valuesEach) {
  const std::uint32_t count = Dword(what);
  // Dividing avoids overflow in a product; valuesEach must not be 0. With 10 values left and 3
  // each, 3 passes, 4 fails.
  if (ok() && count > Remaining() / valuesEach) {
    Fail(std::string("the ") + what + " " + std::to_string(count) + " is more than the values that follow");
    return 0;
  }
  return count;
}

float ValueCursor::OtherFloat(const Value& value, const char* what) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return static_cast<float>(*integer);
  // Only doubles that Float's range test refused arrive here: NaN, infinities and magnitudes above
  // FLT_MAX.
  if (std::holds_alternative<double>(value)) {
    Fail(std::string("the ") + what + " is not a finite number");
    return 0;
  }
  Fail(std::string("the ") + what + " is text where a number belongs");
  return 0;
}

const std::string& ValueCursor::String(const char* what) {
  // Static, so the reference returned on failure outlives the call.
  static const std::string none;
  const Value* value = Take(what);
  if (value == nullptr) return none;
  if (const auto* string = std::get_if<StringIndex>(value)) return object_.Text(*string);
  Fail(std::string("the ") + what + " is not a string");
  return none;
}

}  // namespace xfile::detail
