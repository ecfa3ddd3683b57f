// The conversion engine of wsprintfA.
#include "windows_format.h"

#include <algorithm>
#include <string_view>

namespace win32::format {
namespace {

// A width or precision beyond this cannot show in any output, whose limit is
// 1024 bytes; clamping keeps a hostile format from allocating gigabytes.
constexpr int kLargestField = 4096;

// Moves `text` past the digits it reads. Without a digit it returns 0, so "%.d" means precision 0,
// not "none given".
int ReadNumber(const char*& text) {
  int value = 0;
  while (*text >= '0' && *text <= '9') {
    // Clamping at each digit, not once at the end, also keeps the int from overflowing: the
    // product never exceeds 40969.
    value = std::min(value * 10 + (*text - '0'), kLargestField);
    ++text;
  }
  return value;
}

std::string Digits(std::uint64_t value, unsigned base, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string result;
  // The lowest digit comes out first, hence the reversal below. Testing at the end of the loop
  // makes 0 yield "0" instead of an empty string.
  do {
    result.push_back(digits[value % base]);
    value /= base;
  } while (value != 0);
  std::reverse(result.begin(), result.end());
  return result;
}

// Pads `body` (with `prefix` before it, a sign or 0x) to the conversion's
// width: spaces on the left or right, or zeros between prefix and body.
void AppendPadded(std::string& out, const Conversion& c, std::string_view prefix, std::string_view body,
                  bool zerosAllowed) {
  const std::size_t length = prefix.size() + body.size();
  // The comparison comes before the subtraction because the sizes are unsigned; text longer than
  // the width would otherwise wrap to an enormous pad.
  const std::size_t pad = c.width > 0 && static_cast<std::size_t>(c.width) > length ? c.width - length : 0;
  // Left alignment is tested first, so it wins over a zero flag given with it.
  if (c.leftAlign) {
    out.append(prefix).append(body).append(pad, ' ');
  } else if (c.zeroPad && zerosAllowed) {
    out.append(prefix).append(pad, '0').append(body);
  } else {
    out.append(pad, ' ').append(prefix).append(body);
  }
}

void AppendInteger(std::string& out, const Conversion& c, ArgumentSource& args) {
  const bool isSigned = c.type == 'd' || c.type == 'i';
  std::uint64_t magnitude = 0;
  bool negative = false;
  if (c.size == Conversion::Size::Int64) {
    const std::int64_t raw = args.NextInt64();
    negative = isSigned && raw < 0;
    // Subtracting as unsigned is defined even for -2^63, whose magnitude does not fit in an int64.
    magnitude = negative ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
  } else {
    // Long takes the same 32-bit argument as the default size, since a Windows long has 32 bits. A
    // short is passed as an int and narrowed afterwards: 65535 prints as -1 with %hd and as 65535
    // with %hu.
    const std::int32_t raw = args.NextInt32();
    std::int64_t value;
    if (c.size == Conversion::Size::Short)
      value = isSigned ? static_cast<std::int16_t>(raw) : static_cast<std::uint16_t>(raw);
    else
      value = isSigned ? raw : static_cast<std::int64_t>(static_cast<std::uint32_t>(raw));
    negative = value < 0;
    magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  }

  const bool hex = c.type == 'x' || c.type == 'X';
  // An explicit precision of 0 prints no digits for the value 0, as in C; the sign or width is
  // still handled below.
  std::string body = (c.precision == 0 && magnitude == 0) ? std::string() : Digits(magnitude, hex ? 16 : 10, c.type == 'X');
  if (c.precision > 0 && body.size() < static_cast<std::size_t>(c.precision))
    body.insert(0, c.precision - body.size(), '0');

  std::string_view prefix;
  if (negative) prefix = "-";
  else if (hex && c.alternate && magnitude != 0) prefix = c.type == 'X' ? "0X" : "0x";
  // Any given precision turns zero padding off, so "%05.3d" of 7 gives two spaces and "007".
  AppendPadded(out, c, prefix, body, c.precision < 0);
}

void AppendPointer(std::string& out, const Conversion& c, ArgumentSource& args) {
  const auto address = reinterpret_cast<std::uintptr_t>(args.NextPointer());
  std::string body = Digits(address, 16, true);
  // Pads to two digits per byte, 16 for a 64-bit pointer. Digits cannot return more than that, so
  // the subtraction does not wrap.
  body.insert(0, sizeof(void*) * 2 - body.size(), '0');
  AppendPadded(out, c, {}, body, false);
}

void AppendString(std::string& out, const Conversion& c, ArgumentSource& args) {
  const char* text = args.NextString();
  std::string_view view = text ? std::string_view(text) : std::string_view("(null)");
  // For strings the precision is a maximum: "%.3s" of "window" gives "win". It cuts the "(null)"
  // text too.
  if (c.precision >= 0 && view.size() > static_cast<std::size_t>(c.precision)) view = view.substr(0, c.precision);
  AppendPadded(out, c, {}, view, true);
}

void AppendCharacter(std::string& out, const Conversion& c, ArgumentSource& args) {
  const char ch = static_cast<char>(args.NextInt32());
  // The explicit length of 1 keeps a zero character as a real byte of the output.
  AppendPadded(out, c, {}, std::string_view(&ch, 1), true);
}

}  // namespace

const char* ParseConversion(const char* text, Conversion& c) {
  // Clears what an earlier conversion left, so a caller may reuse the object.
  c = Conversion{};
  // Flags come in any order and may repeat. They are consumed before the width, so in "%08x" the 0
  // is a flag and 8 the width, while in "%10d" the 0 belongs to the number.
  for (;; ++text) {
    if (*text == '-') c.leftAlign = true;
    else if (*text == '0') c.zeroPad = true;
    else if (*text == '#') c.alternate = true;
    else break;
  }
  c.width = ReadNumber(text);
  if (*text == '.') {
    ++text;
    c.precision = ReadNumber(text);
  }
  if (*text == 'h') {
    c.size = Conversion::Size::Short;
    ++text;
  } else if (*text == 'l') {
    c.size = Conversion::Size::Long;
    ++text;
  } else if (text[0] == 'I' && text[1] == '6' && text[2] == '4') {
    c.size = Conversion::Size::Int64;
    text += 3;
  }
  // A terminator here means the format ended inside the conversion; stepping past it would send
  // the caller beyond the string.
  if (*text == '\0') return nullptr;
  c.type = *text;
  return text + 1;
}

void AppendConversion(std::string& out, const Conversion& c, ArgumentSource& args) {
  switch (c.type) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X': AppendInteger(out, c, args); break;
    case 'p': AppendPointer(out, c, args); break;
    case 's': AppendString(out, c, args); break;
    case 'c': AppendCharacter(out, c, args); break;
    // "%%" ends here as well, which is how it becomes one percent sign.
    default: out.push_back(c.type); break;
  }
}

void AppendFormatted(std::string& out, const char* format, ArgumentSource& args, std::size_t limit) {
  const char* p = format;
  // The limit is tested only between pieces, so one long literal or string can carry `out` past
  // it.
  while (*p != '\0' && out.size() < limit) {
    if (*p != '%') {
      const char* next = p;
      while (*next != '\0' && *next != '%') ++next;
      out.append(p, next);
      p = next;
      continue;
    }
    Conversion c;
    const char* after = ParseConversion(p + 1, c);
    // An unfinished conversion is dropped and ends the output: "100%" gives "100".
    if (after == nullptr) break;
    AppendConversion(out, c, args);
    p = after;
  }
}

}  // namespace win32::format
