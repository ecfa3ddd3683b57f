// The conversion engine behind wsprintfA, shared with FormatMessageA's typed
// inserts (%1!d!). Internal to the base module.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

namespace win32::format {

// One parsed conversion: %[flags][width][.precision][size]type.
struct Conversion {
  enum class Size { Default, Short, Long, Int64 };
  bool leftAlign = false;
  bool zeroPad = false;
  bool alternate = false;
  int width = 0;
  int precision = -1;  // -1: none given
  Size size = Size::Default;
  char type = '\0';
};

// Where conversions take their arguments from.
class ArgumentSource {
 public:
  virtual std::int32_t NextInt32() = 0;
  virtual std::int64_t NextInt64() = 0;
  virtual const void* NextPointer() = 0;
  virtual const char* NextString() = 0;

 protected:
  ~ArgumentSource() = default;
};

// Arguments of a variadic call, read in order.
class VaListArguments final : public ArgumentSource {
 public:
  explicit VaListArguments(va_list* args) : args_(args) {}
  std::int32_t NextInt32() override { return va_arg(*args_, std::int32_t); }
  std::int64_t NextInt64() override { return va_arg(*args_, std::int64_t); }
  const void* NextPointer() override { return va_arg(*args_, const void*); }
  const char* NextString() override { return va_arg(*args_, const char*); }

 private:
  va_list* args_;
};

// Reads the conversion that starts just after a '%' at `text` and returns the
// character after it; returns nullptr when the text ends inside it.
const char* ParseConversion(const char* text, Conversion& conversion);

// Appends one conversion's output, taking its argument from `args`. A type
// the formatter does not know is appended as its letter and takes no
// argument.
void AppendConversion(std::string& out, const Conversion& conversion, ArgumentSource& args);

// Appends `format` expanded with `args`, stopping once `out` holds `limit`
// characters (the caller cuts to the exact length).
void AppendFormatted(std::string& out, const char* format, ArgumentSource& args, std::size_t limit);

}  // namespace win32::format
