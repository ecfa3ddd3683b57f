/*
 * Free helpers that split paths, test for files, convert integers, change letter case and format
 * text. The path functions share NameStart, so they agree on where the name begins, and
 * StrToIntDef is StrToInt with its conversion error turned into a fallback.
 */
#include "vcl/sysutils.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "vcl/exceptions.h"

namespace {

// Index just past the last slash of either kind, or 0 without one: a/b\c.txt gives 4.
std::size_t NameStart(const AnsiString& path) {
  const auto separator = path.find_last_of("/\\");
  return separator == AnsiString::npos ? 0 : separator + 1;
}

}  // namespace

AnsiString ExtractFileName(const AnsiString& path) { return path.substr(NameStart(path)); }

AnsiString ExtractFilePath(const AnsiString& path) { return path.substr(0, NameStart(path)); }

AnsiString ExtractFileExt(const AnsiString& path) {
  const auto dot = path.rfind('.');
  // A dot in a directory name is no extension: in dir.d/file the dot is at 3 and the name starts
  // at 6.
  if (dot == AnsiString::npos || dot < NameStart(path)) return {};
  return path.substr(dot);
}

bool FileExists(const AnsiString& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

AnsiString IntToStr(long long value) { return std::to_string(value); }

int StrToInt(const AnsiString& text) {
  const char* begin = text.c_str();
  while (*begin == ' ') ++begin;
  char* end = nullptr;
  // strtol sets errno on overflow but does not reset it on success.
  errno = 0;
  const long value = std::strtol(begin, &end, 10);
  while (end && *end == ' ') ++end;
  // Rejects blank text, trailing characters as in 12x, and values such as 3000000000 that a 64-bit
  // long holds but an int does not.
  if (*begin == '\0' || errno == ERANGE || end == nullptr || *end != '\0' || value < INT_MIN ||
      value > INT_MAX)
    throw EConvertError("'" + text + "' is not a valid integer value");
  return static_cast<int>(value);
}

int StrToIntDef(const AnsiString& text, int fallback) {
  try {
    return StrToInt(text);
  } catch (const EConvertError&) {
    return fallback;
  }
}

AnsiString UpperCase(const AnsiString& text) {
  AnsiString result = text;
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return result;
}

AnsiString LowerCase(const AnsiString& text) {
  AnsiString result = text;
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

AnsiString Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // A va_list can be walked only once, so the measuring pass uses a copy.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  AnsiString result;
  if (length > 0) {
    result.resize(static_cast<std::size_t>(length));
    // The extra byte is for the terminator, which lands on the string's own.
    std::vsnprintf(result.data(), result.size() + 1, format, args);
  }
  va_end(args);
  return result;
}
