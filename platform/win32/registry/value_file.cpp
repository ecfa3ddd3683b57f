/*
 * Turns a key's values into regedit-style text and back, and keeps the in-memory list that both
 * directions use. Writing picks dword, quoted text or hex for each value so that the same bytes
 * come back on reading. Parsing stops at the first fault and reports its line. Wrapped hex data
 * makes the data parser pull further lines itself, so the current line and its number are state
 * shared by the parsing steps. The list finds names through a lower-case index whose positions
 * must match the vector after every change.
 */
#include "value_file.h"

#include <win32/registry.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <optional>

namespace win32::registry {
namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kOldHeader = "REGEDIT4";
constexpr char kHexDigits[] = "0123456789abcdef";
// regedit wraps long hex data; we do the same so that files stay readable.
constexpr std::size_t kWrapColumn = 76;

// Value names compare without regard to ASCII case.
std::string LowerCase(std::string_view name) {
  // Only A to Z change; bytes from 0x80 up stay as they are, whatever the locale.
  std::string lower(name);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return lower;
}

// ---- Writing ------------------------------------------------------------------

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    // Line breaks get no escape, so they must be kept out beforehand: IsWritableValueName tests
    // names for them, HasQuotableText tests data.
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

// A string value is written in quotes only when reading the quotes back gives
// the same bytes: one terminating NUL, none inside, and no line break.
bool HasQuotableText(const Value& value) {
  const auto& d = value.data;
  if (value.type != REG_SZ || d.empty() || d.back() != 0) return false;
  // The empty check above makes end() - 1 valid. The bytes 61 62 00 are written as "ab" and a lone
  // 00 as "", while 61 62 without the NUL goes out as hex.
  return std::none_of(d.begin(), d.end() - 1, [](BYTE b) { return b == 0 || b == '\n' || b == '\r'; });
}

void AppendHexData(std::string& out, std::size_t lineStart, const std::vector<BYTE>& data) {
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i > 0) {
      out += ',';
      // Wrapping only after a comma gives the ending that ParseHexBytes expects. The first line
      // counts the name as well. A continuation counts its two-space indent and takes 25 bytes,
      // since 2 + 25 * 3 = 77 is the first width to reach 76.
      if (out.size() - lineStart >= kWrapColumn) {
        out += "\\\n  ";
        lineStart = out.size() - 2;
      }
    }
    out += kHexDigits[data[i] >> 4];
    out += kHexDigits[data[i] & 0xF];
  }
}

std::string HexNumber(DWORD n) {
  std::string digits;
  // The body runs before the test so that 0 gives "0" and not an empty string.
  do {
    digits.insert(digits.begin(), kHexDigits[n & 0xF]);
    n >>= 4;
  } while (n != 0);
  return digits;
}

void AppendValueLine(std::string& out, const Value& value) {
  const std::size_t lineStart = out.size();
  if (value.name.empty())
    out += '@';
  else
    AppendQuoted(out, value.name);
  out += '=';

  // A REG_DWORD of another length falls through to hex, which keeps its bytes as they are.
  if (value.type == REG_DWORD && value.data.size() == 4) {
    // The bytes are little-endian: 0a 00 00 00 is 10 and is padded to dword:0000000a. The top byte
    // is cast before its shift because 0x80 and above would run into the sign bit of an int.
    const DWORD n = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                    (static_cast<DWORD>(value.data[3]) << 24);
    std::string digits = HexNumber(n);
    out += "dword:";
    out.append(8 - digits.size(), '0');
    out += digits;
  } else if (HasQuotableText(value)) {
    AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(value.data.data()),
                                       value.data.size() - 1));
  } else {
    out += value.type == REG_BINARY ? std::string("hex:") : "hex(" + HexNumber(value.type) + "):";
    AppendHexData(out, lineStart, value.data);
  }
  out += '\n';
}

// ---- Reading ------------------------------------------------------------------

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<DWORD> ParseHexNumber(std::string_view digits) {
  // A ninth digit would push the first one out of the 32 bits.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  DWORD n = 0;
  for (char c : digits) {
    const int v = HexDigitValue(c);
    if (v < 0) return std::nullopt;
    n = (n << 4) | static_cast<DWORD>(v);
  }
  return n;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// Reads the file line by line and keeps the first fault it meets.
class Parser {
 public:
  explicit Parser(std::string_view text) : rest_(text) {}

  ParsedValueFile Run() {
    ParsedValueFile result;
    bool seenContent = false;
    while (NextLine()) {
      const std::string_view line = TrimRight(line_);
      if (line.empty() || line.front() == ';') continue;
      // The header is optional and counts only as the first line that is neither blank nor a
      // comment; further down it is parsed as a value and fails.
      if (!seenContent && (line == kHeader || line == kOldHeader)) {
        seenContent = true;
        continue;
      }
      seenContent = true;
      if (!ParseValueLine(line, result.values)) {
        // Inside wrapped hex data this is the continuation line where the fault was met, not the
        // line with the name. Values read before it stay in the result, so callers must look at
        // `ok` first.
        result.errorLine = lineNumber_;
        result.error = error_;
        return result;
      }
    }
    result.ok = true;
    return result;
  }

 private:
  bool NextLine() {
    if (rest_.empty()) return false;
    const std::size_t end = rest_.find('\n');
    line_ = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    ++lineNumber_;
    return true;
  }

  bool Fail(std::string what) {
    error_ = std::move(what);
    return false;
  }

  // A quoted string at the front of `s`, with \\ and \" escapes; `s` is
  // left just past the closing quote.
  std::optional<std::string> TakeQuoted(std::string_view& s) {
    if (s.empty() || s.front() != '"') return std::nullopt;
    std::string text;
    for (std::size_t i = 1; i < s.size(); ++i) {
      const char c = s[i];
      if (c == '"') {
        s.remove_prefix(i + 1);
        return text;
      }
      if (c == '\\') {
        if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) return std::nullopt;
        text += s[++i];
      } else {
        text += c;
      }
    }
    return std::nullopt;
  }

  bool ParseValueLine(std::string_view line, ValueList& values) {
    Value value;
    if (line.front() == '@') {
      line.remove_prefix(1);
    } else {
      auto name = TakeQuoted(line);
      if (!name) return Fail("expected a quoted value name or @");
      if (name->empty()) return Fail("empty quoted value name (the default value is written @)");
      value.name = std::move(*name);
    }
    if (line.empty() || line.front() != '=') return Fail("expected '=' after the value name");
    line.remove_prefix(1);
    // ParseData has already recorded its fault; another Fail here would overwrite it.
    if (!ParseData(line, value)) return false;
    // Find ignores ASCII case, so "Path" and "path" clash. Without this check Set would quietly
    // let the later line win.
    if (values.Find(value.name)) return Fail("value \"" + value.name + "\" appears twice");
    values.Set(std::move(value));
    return true;
  }

  bool ParseData(std::string_view data, Value& value) {
    if (!data.empty() && data.front() == '"') {
      auto text = TakeQuoted(data);
      if (!text) return Fail("unterminated string or an escape other than \\\\ and \\\"");
      if (!data.empty()) return Fail("text after the closing quote");
      value.type = REG_SZ;
      value.data.assign(text->begin(), text->end());
      // The quotes leave out the terminating NUL that HasQuotableText insisted on, so it is put
      // back.
      value.data.push_back(0);
      return true;
    }
    if (data.starts_with("dword:")) {
      const auto n = ParseHexNumber(data.substr(6));
      if (!n) return Fail("a dword needs 1 to 8 hex digits");
      value.type = REG_DWORD;
      value.data = {static_cast<BYTE>(*n), static_cast<BYTE>(*n >> 8), static_cast<BYTE>(*n >> 16),
                    static_cast<BYTE>(*n >> 24)};
      return true;
    }
    if (data.starts_with("hex:")) {
      value.type = REG_BINARY;
      return ParseHexBytes(data.substr(4), value.data);
    }
    if (data.starts_with("hex(")) {
      const std::size_t close = data.find("):");
      // In hex(2):41,00 the "):" is at 5, so the type is the single character at 4 and the bytes
      // start at 7.
      const auto type = close == std::string_view::npos ? std::nullopt : ParseHexNumber(data.substr(4, close - 4));
      if (!type) return Fail("expected hex(<type>): with a hex type number");
      value.type = *type;
      return ParseHexBytes(data.substr(close + 2), value.data);
    }
    return Fail("unknown value data (expected \"text\", dword:, hex: or hex(<type>):)");
  }

  // Comma-separated two-digit bytes; a line that ends in ",\" goes on in the
  // next line.
  bool ParseHexBytes(std::string_view s, std::vector<BYTE>& bytes) {
    while (true) {
      s = TrimLeft(s);
      if (s.empty()) return true;
      if (s == "\\") {
        // NextLine moves line_ on, and Run later continues after the last line taken here. The
        // views of earlier lines stay valid because they point into the text itself.
        if (bytes.empty() || !NextLine()) return Fail("hex data ends in a continuation with nothing after it");
        s = TrimLeft(TrimRight(line_));
        if (s.empty()) return Fail("hex data goes on in an empty line");
        continue;
      }
      if (s.size() < 2 || HexDigitValue(s[0]) < 0 || HexDigitValue(s[1]) < 0)
        return Fail("expected a two-digit hex byte");
      bytes.push_back(static_cast<BYTE>(HexDigitValue(s[0]) * 16 + HexDigitValue(s[1])));
      s = TrimLeft(s.substr(2));
      if (s.empty()) return true;
      if (s.front() != ',') return Fail("expected ',' between hex bytes");
      s.remove_prefix(1);
      // Caught here because the top of the loop would take the empty rest for a proper end.
      if (TrimLeft(s).empty()) return Fail("hex data ends in ','");
    }
  }

  std::string_view rest_;
  std::string_view line_;
  std::size_t lineNumber_ = 0;
  std::string error_;
};

}  // namespace

const Value* ValueList::Find(std::string_view name) const {
  const auto it = positions_.find(LowerCase(name));
  return it == positions_.end() ? nullptr : &values_[it->second];
}

void ValueList::Set(Value value) {
  // The size before the append is the new value's position. For a known name nothing is inserted
  // and only type and data change, so setting "PATH" over "Path" keeps the first spelling.
  const auto [it, inserted] = positions_.try_emplace(LowerCase(value.name), values_.size());
  if (inserted) {
    values_.push_back(std::move(value));
    return;
  }
  Value& existing = values_[it->second];
  existing.type = value.type;
  existing.data = std::move(value.data);
}

bool ValueList::Remove(std::string_view name) {
  const auto it = positions_.find(LowerCase(name));
  if (it == positions_.end()) return false;
  // The position is copied out because erasing invalidates `it`. Values behind the gap move up by
  // one and their index entries must follow: with a, b, c at 0, 1, 2, removing b leaves c at 1.
  // Removal therefore takes time linear in the number of values.
  const std::size_t removed = it->second;
  positions_.erase(it);
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(removed));
  for (auto& [key, position] : positions_)
    if (position > removed) --position;
  assert(positions_.size() == values_.size());
  return true;
}

bool IsWritableValueName(std::string_view name) {
  return name.find_first_of("\r\n") == std::string_view::npos;
}

std::string FormatValueFile(const ValueList& values) {
  std::string out(kHeader);
  out += "\n\n";
  for (const auto& v : values.values()) AppendValueLine(out, v);
  return out;
}

ParsedValueFile ParseValueFile(std::string_view text) { return Parser(text).Run(); }

}  // namespace win32::registry
