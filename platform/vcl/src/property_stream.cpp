/*
 * Writes an object's published properties as lines of the form Name = Value and reads such text
 * back. Writing descends into object-valued properties and joins the names with dots. Reading has
 * two passes: CheckLine turns each line into a bound setter call, and these run only when the
 * whole input has passed, so a malformed line raises EStreamError before a property is touched.
 */
#include "vcl/property_stream.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "vcl/exceptions.h"
#include "vcl/published.h"
#include "vcl/sysutils.h"

namespace {

// Writer and reader count alike from 0 to 16, so a path has at most 17 names. The limit also ends
// the descent when objects refer to each other in a circle.
constexpr int kMaxDepth = 16;  // object-valued properties nested deeper are not followed

// Narrowing to float gives the shortest text that reads back as the same float: 0.1f widened to
// double is 0.100000001490116, yet is written as 0.1.
AnsiString FormatFloat(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, static_cast<float>(value));
  return AnsiString(text, result.ptr);
}

AnsiString FormatValue(const TPropInfo& property, TPersistent* object) {
  switch (property.Kind) {
    case tkFloat: return FormatFloat(property.GetFloat(object));
    case tkEnumeration: {
      const long long value = property.GetOrd(object);
      if (value >= 0 && value < static_cast<long long>(property.EnumNames.size()))
        return property.EnumNames[static_cast<size_t>(value)];
      return std::to_string(value);  // a value outside the enumeration stays a number
    }
    case tkInteger:
      if (property.TypeName == "TColor") {
        char text[16];
        // The mask drops the sign extension of a negative colour, so -1 becomes $FFFFFFFF and
        // stays inside the range CheckLine accepts.
        std::snprintf(text, sizeof text, "$%08llX", property.GetOrd(object) & 0xFFFFFFFFll);
        return text;
      }
      return std::to_string(property.GetOrd(object));
    case tkClass: break;
  }
  return {};
}

// The prefix grows by one name per level, giving lines such as Font.Size = 8. Null objects write
// nothing.
void WriteLevel(TPersistent* object, const AnsiString& prefix, int depth, std::ostream& out) {
  for (const TPropInfo* property : GetPropList(object)) {
    if (property->Kind == tkClass) {
      TPersistent* inner = property->GetObject(object);
      if (inner != nullptr && depth < kMaxDepth) WriteLevel(inner, prefix + property->Name + ".", depth + 1, out);
      continue;
    }
    out << prefix << property->Name << " = " << FormatValue(*property, object) << "\n";
  }
}

// Carriage returns count as blanks because getline leaves them at the end of lines that close with
// CR LF.
AnsiString Trim(const AnsiString& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == AnsiString::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Accepts decimal, or hexadecimal after a dollar sign: $FF gives 255. The whole text must be used
// up, so 12x, a lone $ and numbers that overflow are refused. Use `value` only when the result is
// true.
bool ParseOrdinal(const AnsiString& text, long long* value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  int base = 10;
  if (!text.empty() && text[0] == '$') {
    ++begin;
    base = 16;
  }
  if (begin == end) return false;
  const auto result = std::from_chars(begin, end, *value, base);
  return result.ec == std::errc() && result.ptr == end;
}

bool ParseFloat(const AnsiString& text, double* value) {
  // Parsed as float to mirror FormatFloat; a number beyond float's range is refused.
  float parsed = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  *value = parsed;
  return true;
}

// One checked line: the writer to call, bound to its object and value.
using Assignment = std::function<void()>;

[[noreturn]] void Fail(int line, const AnsiString& what) {
  throw EStreamError("Line " + std::to_string(line) + ": " + what);
}

// Follows the path one name at a time: for Font.Size the first round moves `object` to the font,
// the second finds Size on it and checks the value. The returned call holds a plain pointer to
// that object, which must still exist when ReadProperties runs it.
Assignment CheckLine(TPersistent* root, const AnsiString& path, const AnsiString& text, int line) {
  TPersistent* object = root;
  AnsiString rest = path;
  for (int depth = 0;; ++depth) {
    const auto dot = rest.find('.');
    const AnsiString name = Trim(rest.substr(0, dot));
    const TPropInfo* property = GetPropInfo(object, name);
    if (property == nullptr || depth > kMaxDepth) Fail(line, "Property " + path + " does not exist");
    if (dot != AnsiString::npos) {
      if (property->Kind != tkClass) Fail(line, "Property " + path + " does not exist");
      object = property->GetObject(object);
      if (object == nullptr) Fail(line, "Property " + path + " names no object");
      rest = rest.substr(dot + 1);
      continue;
    }
    const AnsiString invalid = "Invalid property value " + text + " for " + path;
    switch (property->Kind) {
      case tkClass: Fail(line, "Property " + path + " is an object; give its sub-properties");
      case tkFloat: {
        double value = 0;
        if (!ParseFloat(text, &value)) Fail(line, invalid);
        return [property, object, value] { property->SetFloat(object, value); };
      }
      case tkEnumeration: {
        // Names are tried first, without regard to case, and the number is the fallback.
        for (size_t i = 0; i < property->EnumNames.size(); ++i)
          if (LowerCase(property->EnumNames[i]) == LowerCase(text))
            return [property, object, i] { property->SetOrd(object, static_cast<long long>(i)); };
        long long number = 0;  // how a value outside the names is written
        if (ParseOrdinal(text, &number)) return [property, object, number] { property->SetOrd(object, number); };
        Fail(line, invalid);
      }
      case tkInteger: {
        long long value = 0;
        if (!ParseOrdinal(text, &value)) Fail(line, invalid);
        if (property->TypeName == "TColor" && (value < 0 || value > 0xFFFFFFFFll)) Fail(line, invalid);
        return [property, object, value] { property->SetOrd(object, value); };
      }
    }
  }
}

}  // namespace

void WriteProperties(TPersistent* object, std::ostream& out) { WriteLevel(object, {}, 0, out); }

void ReadProperties(TPersistent* object, std::istream& in) {
  std::vector<Assignment> assignments;
  AnsiString text;
  // Blank and comment lines are counted too, so the number in an error matches the input.
  for (int line = 1; std::getline(in, text); ++line) {
    const AnsiString trimmed = Trim(text);
    if (trimmed.empty() || trimmed.starts_with("//")) continue;
    // The first equals sign divides the line; later ones belong to the value.
    const auto equals = trimmed.find('=');
    if (equals == AnsiString::npos) Fail(line, "Expected Name = Value");
    const AnsiString name = Trim(trimmed.substr(0, equals));
    const AnsiString value = Trim(trimmed.substr(equals + 1));
    if (name.empty()) Fail(line, "Expected Name = Value");
    assignments.push_back(CheckLine(object, name, value, line));
  }
  // Runs in input order, so the last of several lines for one property wins. If a setter throws,
  // the assignments before it remain.
  for (const Assignment& assign : assignments) assign();
}
