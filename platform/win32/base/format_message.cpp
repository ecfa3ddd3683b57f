// FormatMessageA: system messages and message strings with inserts.
#include <win32/error.h>
#include <win32/format_message.h>
#include <win32/local_memory.h>

#include "system_messages.h"
#include "windows_format.h"

#include <array>
#include <cstring>
#include <optional>

namespace win32 {
namespace {

constexpr int kMaxInsert = 99;

// An insert's value from a DWORD_PTR argument array, or pre-read from a
// va_list in insert order.
class InsertArgument final : public format::ArgumentSource {
 public:
  explicit InsertArgument(DWORD_PTR value) : value_(value) {}
  std::int32_t NextInt32() override { return static_cast<std::int32_t>(value_); }
  std::int64_t NextInt64() override { return static_cast<std::int64_t>(value_); }
  const void* NextPointer() override { return reinterpret_cast<const void*>(value_); }
  const char* NextString() override { return reinterpret_cast<const char*>(value_); }

 private:
  DWORD_PTR value_;
};

// One %N insert: its number and its conversion (default: a string).
struct Insert {
  int number = 0;
  format::Conversion conversion;
  const char* end = nullptr;  // just past the insert
};

// Reads the insert whose digits start at `text` ("1", "12!d!"); nothing when
// it is malformed.
std::optional<Insert> ParseInsert(const char* text) {
  Insert insert;
  if (*text == '0') return std::nullopt;  // %0 ends the message
  int digits = 0;
  while (*text >= '0' && *text <= '9' && digits < 2) {
    insert.number = insert.number * 10 + (*text++ - '0');
    ++digits;
  }
  if (insert.number < 1 || insert.number > kMaxInsert) return std::nullopt;
  insert.conversion.type = 's';
  if (*text == '!') {
    const char* close = std::strchr(text + 1, '!');
    if (close == nullptr) return std::nullopt;
    const std::string spec(text + 1, close);
    format::Conversion conversion;
    const char* after = format::ParseConversion(spec.c_str(), conversion);
    if (after == nullptr || *after != '\0') return std::nullopt;
    insert.conversion = conversion;
    text = close + 1;
  }
  insert.end = text;
  return insert;
}

bool IsNarrowInteger(const format::Conversion& c) {
  return c.size != format::Conversion::Size::Int64 && c.type != 's' && c.type != 'p';
}

// The value of each insert, read from a va_list in number order with the
// type of the insert's first use, as the caller pushed them.
std::array<DWORD_PTR, kMaxInsert + 1> ReadInsertValues(const char* message, va_list* args) {
  std::array<std::optional<format::Conversion>, kMaxInsert + 1> types{};
  int highest = 0;
  for (const char* p = message; *p != '\0'; ++p) {
    if (*p != '%') continue;
    if (p[1] == '\0') break;
    if (const auto insert = ParseInsert(p + 1)) {
      if (!types[insert->number]) types[insert->number] = insert->conversion;
      highest = std::max(highest, insert->number);
      p = insert->end - 1;
    } else {
      ++p;  // %%, %n and the like take no argument
    }
  }
  std::array<DWORD_PTR, kMaxInsert + 1> values{};
  for (int n = 1; n <= highest; ++n) {
    const format::Conversion type = types[n].value_or(format::Conversion{.type = 's'});
    if (IsNarrowInteger(type))
      values[n] = static_cast<DWORD_PTR>(static_cast<std::uint32_t>(va_arg(*args, std::int32_t)));
    else if (type.size == format::Conversion::Size::Int64)
      values[n] = static_cast<DWORD_PTR>(va_arg(*args, std::int64_t));
    else
      values[n] = reinterpret_cast<DWORD_PTR>(va_arg(*args, const void*));
  }
  return values;
}

// Expands the escapes and inserts of a message. Fails (nothing) when an
// insert has no argument to take its value from.
std::optional<std::string> ExpandMessage(const char* message, DWORD flags, va_list* args) {
  std::string out;
  const bool ignoreInserts = flags & FORMAT_MESSAGE_IGNORE_INSERTS;
  const DWORD_PTR* array = (flags & FORMAT_MESSAGE_ARGUMENT_ARRAY) ? reinterpret_cast<const DWORD_PTR*>(args) : nullptr;
  std::array<DWORD_PTR, kMaxInsert + 1> fromList{};
  bool haveValues = array != nullptr;
  if (!ignoreInserts && array == nullptr && args != nullptr) {
    fromList = ReadInsertValues(message, args);
    haveValues = true;
  }

  for (const char* p = message; *p != '\0'; ++p) {
    if (*p != '%') {
      out.push_back(*p);
      continue;
    }
    const char next = p[1];
    if (next == '\0') break;
    if (ignoreInserts && next >= '1' && next <= '9') {
      out.push_back('%');  // the digits follow as plain text
      continue;
    }
    if (const auto insert = ParseInsert(p + 1)) {
      if (!haveValues) return std::nullopt;
      InsertArgument value(array ? array[insert->number - 1] : fromList[insert->number]);
      format::AppendConversion(out, insert->conversion, value);
      p = insert->end - 1;
      continue;
    }
    ++p;
    switch (next) {
      case '0': return out;
      case 'n': out += "\r\n"; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'b': out += ' '; break;
      default: out.push_back(next); break;  // %% %. %! and the like
    }
  }
  return out;
}

// Applies the width in the low byte of the flags: MAX_WIDTH_MASK joins the
// lines; another width re-wraps the words into lines of at most that many
// characters (a longer word gets a line of its own).
std::string ApplyLineWidth(const std::string& text, unsigned width) {
  if (width == 0) return text;
  std::string joined;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      if (i + 2 < text.size()) joined.push_back(' ');
      ++i;
    } else if (text[i] == '\n') {
      if (i + 1 < text.size()) joined.push_back(' ');
    } else {
      joined.push_back(text[i]);
    }
  }
  if (width == FORMAT_MESSAGE_MAX_WIDTH_MASK) return joined;

  std::string wrapped;
  std::size_t lineLength = 0;
  std::size_t start = 0;
  while (start < joined.size()) {
    std::size_t end = joined.find(' ', start);
    if (end == std::string::npos) end = joined.size();
    const std::size_t wordLength = end - start;
    if (lineLength > 0 && lineLength + 1 + wordLength > width) {
      wrapped += "\r\n";
      lineLength = 0;
    } else if (lineLength > 0) {
      wrapped.push_back(' ');
      ++lineLength;
    }
    wrapped.append(joined, start, wordLength);
    lineLength += wordLength;
    start = end + 1;
  }
  return wrapped;
}

DWORD Deliver(const std::string& text, DWORD flags, LPSTR buffer, DWORD size) {
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    auto* target = reinterpret_cast<LPSTR*>(buffer);
    if (target == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    *target = nullptr;
    const std::size_t bytes = std::max<std::size_t>(text.size() + 1, size);
    auto* block = static_cast<char*>(LocalAlloc(LMEM_ZEROINIT, bytes));
    if (block == nullptr) return 0;
    std::memcpy(block, text.c_str(), text.size() + 1);
    *target = block;
    return static_cast<DWORD>(text.size());
  }
  if (buffer == nullptr || text.size() + 1 > size) {
    SetLastError(buffer == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

}  // namespace
}  // namespace win32

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD /*languageId*/, LPSTR buffer, DWORD size,
                     va_list* args) {
  std::string message;
  if (flags & FORMAT_MESSAGE_FROM_STRING) {
    if (source == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    message = static_cast<const char*>(source);
  } else if (flags & FORMAT_MESSAGE_FROM_SYSTEM) {
    message = win32::SystemMessageText(messageId);
  } else {
    // Message tables of modules are not kept by this platform.
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }

  const auto expanded = win32::ExpandMessage(message.c_str(), flags, args);
  if (!expanded) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string text = win32::ApplyLineWidth(*expanded, flags & FORMAT_MESSAGE_MAX_WIDTH_MASK);
  return win32::Deliver(text, flags, buffer, size);
}
