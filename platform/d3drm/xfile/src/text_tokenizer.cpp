#include "text_tokenizer.h"

#include "guid_text.h"

#include <cassert>
#include <charconv>
#include <cstdio>

namespace xfile::detail {
namespace {

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
bool IsAlpha(std::uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Names start with a letter or '_'; bytes above 127 pass, so that names in a
// legacy code page survive. Exporters also put '-' and '.' inside names.
bool StartsName(std::uint8_t c) { return IsAlpha(c) || c == '_' || c >= 0x80; }
bool ContinuesName(std::uint8_t c) { return StartsName(c) || IsDigit(c) || c == '-' || c == '.'; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// End doubles as "not punctuation"; Next tests for it and goes on to the other kinds.
TokenKind Punctuation(std::uint8_t c) {
  switch (c) {
    case '{': return TokenKind::OpenBrace;
    case '}': return TokenKind::CloseBrace;
    case '(': return TokenKind::OpenParen;
    case ')': return TokenKind::CloseParen;
    case '[': return TokenKind::OpenBracket;
    case ']': return TokenKind::CloseBracket;
    case ',': return TokenKind::Comma;
    case ';': return TokenKind::Semicolon;
    default: return TokenKind::End;
  }
}

}  // namespace

std::string TextTokenizer::Position() const { return "line " + std::to_string(line_); }

Error TextTokenizer::Fail(const std::string& what) const { return BadFile(what + " at " + Position()); }

// A comment is skipped up to its newline, not past it, so that the next turn of the loop counts
// the line. A '\r' is a mere blank, so "\r\n" counts once.
void TextTokenizer::SkipSpaceAndComments() {
  while (!AtEnd()) {
    const std::uint8_t c = input_[pos_];
    if (c == '\n') {
      ++line_;
      ++pos_;
    } else if (c <= ' ') {
      ++pos_;  // blanks, other control bytes and NUL padding
    } else if (c == '#' || (c == '/' && Peek(1) == '/')) {
      while (!AtEnd() && input_[pos_] != '\n') ++pos_;
    } else {
      return;
    }
  }
}

// Strings run to the next double quote, byte for byte: the format has no
// escapes, so "C:\\maps\\" stays exactly as written.
Status TextTokenizer::ReadString(Token& token) {
  const std::size_t start = ++pos_;
  while (!AtEnd() && input_[pos_] != '"') {
    // A string may span lines, and later error positions depend on this count.
    if (input_[pos_] == '\n') ++line_;
    ++pos_;
  }
  if (AtEnd()) return Fail("a string without its closing quote");
  token.kind = TokenKind::String;
  token.text.assign(reinterpret_cast<const char*>(input_.data() + start), pos_ - start);
  ++pos_;
  return {};
}

// The search for '>' gives up 64 bytes after the '<', so a stray '<' does not swallow the rest of
// the file. pos_ moves only once the id has parsed.
Status TextTokenizer::ReadGuid(Token& token) {
  std::size_t end = pos_ + 1;
  while (end < input_.size() && input_[end] != '>' && end - pos_ < 64) ++end;
  if (end >= input_.size() || input_[end] != '>') return Fail("a '<' that opens no class id");
  std::string_view inside(reinterpret_cast<const char*>(input_.data() + pos_ + 1), end - pos_ - 1);
  auto guid = ParseGuidText(inside);
  if (!guid) return Fail("a malformed class id <" + std::string(inside) + ">");
  token.kind = TokenKind::Guid;
  token.guid = *guid;
  pos_ = end + 1;
  return {};
}

// The number a run of at most kExactDigits decimal digits spells with
// `fractionDigits` of them after the point: both the digits as an integer
// and the power of ten are exact doubles then, so one division rounds the
// decimal value correctly, as from_chars does.
constexpr int kExactDigits = 15;
double ExactDecimal(std::uint64_t digits, int fractionDigits, bool negative) {
  static constexpr double kPowersOfTen[kExactDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  assert(fractionDigits >= 0 && fractionDigits <= kExactDigits);
  const double value = static_cast<double>(digits) / kPowersOfTen[fractionDigits];
  return negative ? -value : value;
}

// Numbers without '.' or exponent are integers; every other number is a real.
// Numbers of up to 15 digits without an exponent are worked out while they
// are scanned; the others go to from_chars, which gives the same values.
Status TextTokenizer::ReadNumber(Token& token) {
  const std::uint8_t* const start = input_.data() + pos_;
  const std::uint8_t* const end = input_.data() + input_.size();
  const std::uint8_t* p = start;
  const auto digitAt = [&](const std::uint8_t* at) { return at < end && IsDigit(*at); };
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::uint64_t digits = 0;
  int digitCount = 0;
  for (; digitAt(p); ++p, ++digitCount) digits = digits * 10 + (*p - '0');
  bool real = false;
  int fractionDigits = 0;
  if (p < end && *p == '.') {
    real = true;
    for (++p; digitAt(p); ++p, ++fractionDigits) digits = digits * 10 + (*p - '0');
  }
  bool exponent = false;
  const auto signAt = [&](const std::uint8_t* at) { return at < end && (*at == '-' || *at == '+'); };
  if (p < end && (*p == 'e' || *p == 'E') && (digitAt(p + 1) || (signAt(p + 1) && digitAt(p + 2)))) {
    real = exponent = true;
    p += 2;
    while (digitAt(p)) ++p;
  }
  pos_ = static_cast<std::size_t>(p - input_.data());
  // (Digits beyond kExactDigits may have wrapped `digits`; it is not used then.)
  if (!exponent && digitCount + fractionDigits <= kExactDigits) {
    if (real) {
      token.kind = TokenKind::Float;
      token.real = ExactDecimal(digits, fractionDigits, negative);
    } else {
      token.kind = TokenKind::Integer;
      token.integer = negative ? -static_cast<std::int64_t>(digits) : static_cast<std::int64_t>(digits);
    }
    return {};
  }
  const char* first = reinterpret_cast<const char*>(start);
  const char* last = reinterpret_cast<const char*>(p);
  const char* parsed = *first == '+' ? first + 1 : first;  // from_chars takes no plus sign
  std::from_chars_result read;
  if (real) {
    token.kind = TokenKind::Float;
    read = std::from_chars(parsed, last, token.real);
  } else {
    token.kind = TokenKind::Integer;
    read = std::from_chars(parsed, last, token.integer);
  }
  if (read.ec != std::errc() || read.ptr != last)
    return Fail("the number '" + std::string(first, last) + "' is out of range or malformed");
  return {};
}

void TextTokenizer::ReadName(Token& token) {
  const std::size_t start = pos_;
  while (!AtEnd() && ContinuesName(input_[pos_])) ++pos_;
  token.text.assign(reinterpret_cast<const char*>(input_.data() + start), pos_ - start);
  // The whole name has to match, so "templates" is an ordinary name.
  token.kind = EqualsIgnoringCase(token.text, "template") ? TokenKind::Template : TokenKind::Name;
}

Status TextTokenizer::Next(Token& token) {
  SkipSpaceAndComments();
  // A caller may reuse its token, so the old text must go. The number and GUID fields are not
  // reset and mean something only for their own kinds.
  token.text.clear();
  if (AtEnd()) {
    token.kind = TokenKind::End;
    return {};
  }
  const std::uint8_t c = input_[pos_];
  if (const TokenKind kind = Punctuation(c); kind != TokenKind::End) {
    token.kind = kind;
    ++pos_;
    return {};
  }
  if (c == '"') return ReadString(token);
  if (c == '<') return ReadGuid(token);
  // A sign without a number behind it matches no kind and reaches the error at the end.
  const bool signedNumber = (c == '-' || c == '+') && (IsDigit(Peek(1)) || (Peek(1) == '.' && IsDigit(Peek(2))));
  if (IsDigit(c) || signedNumber || (c == '.' && IsDigit(Peek(1)))) return ReadNumber(token);
  // Tried after numbers, so that ".5" is a real while "[...]" gives three Dot tokens between the
  // brackets.
  if (c == '.') {
    token.kind = TokenKind::Dot;
    ++pos_;
    return {};
  }
  if (StartsName(c)) {
    ReadName(token);
    return {};
  }
  // Bytes up to 0x20 were skipped and those from 0x80 start names, so the hex form is left for
  // 0x7F alone.
  char shown[8];
  if (c >= 0x20 && c < 0x7F)
    std::snprintf(shown, sizeof shown, "'%c'", c);
  else
    std::snprintf(shown, sizeof shown, "0x%02X", c);
  return Fail(std::string("an unexpected character ") + shown);
}

}  // namespace xfile::detail
