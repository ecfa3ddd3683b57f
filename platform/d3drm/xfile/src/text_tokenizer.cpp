#include "text_tokenizer.h"

#include "guid_text.h"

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

std::uint8_t TextTokenizer::Peek(std::size_t ahead) const {
  return pos_ + ahead < input_.size() ? input_[pos_ + ahead] : 0;
}

std::string TextTokenizer::Position() const { return "line " + std::to_string(line_); }

Error TextTokenizer::Fail(const std::string& what) const { return BadFile(what + " at " + Position()); }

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
    if (input_[pos_] == '\n') ++line_;
    ++pos_;
  }
  if (AtEnd()) return Fail("a string without its closing quote");
  token.kind = TokenKind::String;
  token.text.assign(reinterpret_cast<const char*>(input_.data() + start), pos_ - start);
  ++pos_;
  return {};
}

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

// Numbers without '.' or exponent are integers; every other number is a real.
Status TextTokenizer::ReadNumber(Token& token) {
  const std::size_t start = pos_;
  bool real = false;
  if (Peek() == '-' || Peek() == '+') ++pos_;
  while (IsDigit(Peek())) ++pos_;
  if (Peek() == '.') {
    real = true;
    ++pos_;
    while (IsDigit(Peek())) ++pos_;
  }
  if ((Peek() == 'e' || Peek() == 'E') &&
      (IsDigit(Peek(1)) || ((Peek(1) == '-' || Peek(1) == '+') && IsDigit(Peek(2))))) {
    real = true;
    pos_ += 2;
    while (IsDigit(Peek())) ++pos_;
  }
  const char* first = reinterpret_cast<const char*>(input_.data() + start);
  const char* last = reinterpret_cast<const char*>(input_.data() + pos_);
  const char* digits = *first == '+' ? first + 1 : first;  // from_chars takes no plus sign
  std::from_chars_result read;
  if (real) {
    token.kind = TokenKind::Float;
    read = std::from_chars(digits, last, token.real);
  } else {
    token.kind = TokenKind::Integer;
    read = std::from_chars(digits, last, token.integer);
  }
  if (read.ec != std::errc() || read.ptr != last)
    return Fail("the number '" + std::string(first, last) + "' is out of range or malformed");
  return {};
}

void TextTokenizer::ReadName(Token& token) {
  const std::size_t start = pos_;
  while (!AtEnd() && ContinuesName(input_[pos_])) ++pos_;
  token.text.assign(reinterpret_cast<const char*>(input_.data() + start), pos_ - start);
  token.kind = EqualsIgnoringCase(token.text, "template") ? TokenKind::Template : TokenKind::Name;
}

Status TextTokenizer::Next(Token& token) {
  SkipSpaceAndComments();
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
  const bool signedNumber = (c == '-' || c == '+') && (IsDigit(Peek(1)) || (Peek(1) == '.' && IsDigit(Peek(2))));
  if (IsDigit(c) || signedNumber || (c == '.' && IsDigit(Peek(1)))) return ReadNumber(token);
  if (c == '.') {
    token.kind = TokenKind::Dot;
    ++pos_;
    return {};
  }
  if (StartsName(c)) {
    ReadName(token);
    return {};
  }
  char shown[8];
  if (c >= 0x20 && c < 0x7F)
    std::snprintf(shown, sizeof shown, "'%c'", c);
  else
    std::snprintf(shown, sizeof shown, "0x%02X", c);
  return Fail(std::string("an unexpected character ") + shown);
}

}  // namespace xfile::detail
