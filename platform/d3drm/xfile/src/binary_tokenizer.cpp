/*
 * Turns the binary body into tokens, one per call of Next, moving a single cursor, pos_, forward.
 * A list record is unpacked: its code and count are consumed once, then list_ and listLeft_ carry
 * the pending elements over later calls. While a list is pending, a caller may instead take
 * elements in bulk with AppendListTo, which advances the same cursor and count, so the two ways
 * can be mixed. The Read and Load helpers check no bounds; their callers test Has first.
 */
#include "binary_tokenizer.h"

#include <cassert>
#include <cstring>

namespace xfile::detail {
namespace {

// Codes up to kFloatList carry a record and are decoded in Next; the others are complete in
// themselves and go through StandAlone.
enum : std::uint16_t {
  kName = 1,
  kString = 2,
  kInteger = 3,
  kGuid = 5,
  kIntegerList = 6,
  kFloatList = 7,
  kOpenBrace = 10,
  kCloseBrace = 11,
  kOpenParen = 12,
  kCloseParen = 13,
  kOpenBracket = 14,
  kCloseBracket = 15,
  kOpenAngle = 16,
  kCloseAngle = 17,
  kDot = 18,
  kComma = 19,
  kSemicolon = 20,
  kTemplate = 31,
  kFirstPrimitive = 40,  // WORD
  kLastPrimitive = 52,   // array
};

// End doubles as the answer for an unknown code, which Next turns into an error; the real end of
// input is handled before this is called. The primitive types share one kind, so which of them it
// was is not kept.
TokenKind StandAlone(std::uint16_t code) {
  switch (code) {
    case kOpenBrace: return TokenKind::OpenBrace;
    case kCloseBrace: return TokenKind::CloseBrace;
    case kOpenParen: return TokenKind::OpenParen;
    case kCloseParen: return TokenKind::CloseParen;
    case kOpenBracket: return TokenKind::OpenBracket;
    case kCloseBracket: return TokenKind::CloseBracket;
    case kOpenAngle: return TokenKind::OpenAngle;
    case kCloseAngle: return TokenKind::CloseAngle;
    case kDot: return TokenKind::Dot;
    case kComma: return TokenKind::Comma;
    case kSemicolon: return TokenKind::Semicolon;
    case kTemplate: return TokenKind::Template;
    default:
      if (code >= kFirstPrimitive && code <= kLastPrimitive) return TokenKind::PrimitiveType;
      return TokenKind::End;
  }
}

// Assembled byte by byte, so p needs no alignment; each byte is widened before its shift because a
// promoted int could not hold 0x80 << 24.
std::uint32_t LoadDword(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

float LoadFloat(const std::uint8_t* p) {
  const std::uint32_t bits = LoadDword(p);
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

double LoadDouble(const std::uint8_t* p) {
  double value;
  std::memcpy(&value, p, 8);
  return value;
}

}  // namespace

// Inside a list tokenStart_ stays at the list's code, so the position names the start of the list.
// In a compressed file the offset counts inflated bytes.
std::string BinaryTokenizer::Position() const { return "byte " + std::to_string(16 + tokenStart_); }

Error BinaryTokenizer::Fail(const std::string& what) const { return BadFile(what + " at " + Position()); }

std::uint16_t BinaryTokenizer::ReadWord() {
  const std::uint16_t value = static_cast<std::uint16_t>(input_[pos_] | (input_[pos_ + 1] << 8));
  pos_ += 2;
  return value;
}

std::uint32_t BinaryTokenizer::ReadDword() {
  const std::uint32_t value = LoadDword(input_.data() + pos_);
  pos_ += 4;
  return value;
}

Status BinaryTokenizer::ReadCountedText(Token& token, TokenKind kind, const char* what) {
  if (!Has(4)) return Fail(std::string("a truncated ") + what);
  const std::uint32_t count = ReadDword();
  if (!Has(count)) return Fail(std::string("a ") + what + " longer than the rest of the file");
  token.kind = kind;
  token.text.assign(reinterpret_cast<const char*>(input_.data() + pos_), count);
  pos_ += count;
  return {};
}

Status BinaryTokenizer::StartList(ListKind kind, std::size_t elementBytes, const char* what) {
  if (!Has(4)) return Fail(std::string("a truncated ") + what);
  const std::uint32_t count = ReadDword();
  // Dividing avoids the product count * elementBytes, which could overflow a 32-bit size_t. With
  // 20 bytes left and 8-byte floats, 20 / 8 gives 2, so a count of 3 is refused.
  if (Remaining() / elementBytes < count) return Fail(std::string("a ") + what + " longer than the rest of the file");
  // An empty list must not become pending: NextListElement would read an element that is not there
  // and wrap listLeft_ around.
  list_ = count == 0 ? ListKind::None : kind;
  listLeft_ = count;
  return {};
}

void BinaryTokenizer::NextListElement(Token& token) {
  const std::uint8_t* element = input_.data() + pos_;
  if (list_ == ListKind::Integers) {
    token.kind = TokenKind::Integer;
    token.integer = LoadDword(element);
    pos_ += 4;
  } else {
    token.kind = TokenKind::Float;
    token.real = floatBytes_ == 8 ? LoadDouble(element) : LoadFloat(element);
    pos_ += floatBytes_;
  }
  if (--listLeft_ == 0) list_ = ListKind::None;
}

// StartList checked that the whole list lies within the input.
void BinaryTokenizer::AppendListTo(std::vector<Value>& values, std::size_t count) {
  assert(count <= listLeft_);
  if (count == 0) return;
  const std::uint8_t* element = input_.data() + pos_;
  if (list_ == ListKind::Integers) {
    // Widened as unsigned: the bytes FF FF FF FF give 4294967295, not -1.
    for (std::size_t i = 0; i < count; ++i, element += 4)
      values.emplace_back(std::in_place_index<0>, std::int64_t{LoadDword(element)});
  } else if (floatBytes_ == 8) {
    for (std::size_t i = 0; i < count; ++i, element += 8)
      values.emplace_back(std::in_place_index<1>, LoadDouble(element));
  } else {
    for (std::size_t i = 0; i < count; ++i, element += 4)
      values.emplace_back(std::in_place_index<1>, double{LoadFloat(element)});
  }
  pos_ = static_cast<std::size_t>(element - input_.data());
  // Taking 3 of 5 elements leaves the list pending, and Next hands out the other 2.
  listLeft_ -= static_cast<std::uint32_t>(count);
  if (listLeft_ == 0) list_ = ListKind::None;
}

Status BinaryTokenizer::Next(Token& token) {
  token.text.clear();
  // An empty list gives no element; loop on to the token after it.
  while (true) {
    if (list_ != ListKind::None) {
      NextListElement(token);
      return {};
    }
    tokenStart_ = pos_;
    // Input may end only between tokens: no bytes left is End, a single leftover byte is a
    // truncated code.
    if (!Has(1)) {
      token.kind = TokenKind::End;
      return {};
    }
    if (!Has(2)) return Fail("a truncated token");
    const std::uint16_t code = ReadWord();
    switch (code) {
      case kName: return ReadCountedText(token, TokenKind::Name, "name");
      case kString: return ReadCountedText(token, TokenKind::String, "string");
      case kInteger:
        if (!Has(4)) return Fail("a truncated integer");
        token.kind = TokenKind::Integer;
        token.integer = ReadDword();
        return {};
      case kGuid:
        // One test covers the whole record, 4 + 2 + 2 + 8 bytes, so the reads below need none of
        // their own.
        if (!Has(16)) return Fail("a truncated class id");
        token.kind = TokenKind::Guid;
        token.guid.data1 = ReadDword();
        token.guid.data2 = ReadWord();
        token.guid.data3 = ReadWord();
        std::memcpy(token.guid.data4.data(), input_.data() + pos_, 8);
        pos_ += 8;
        return {};
      case kIntegerList:
        if (Status started = StartList(ListKind::Integers, 4, "integer list"); !started) return started;
        continue;
      case kFloatList:
        if (Status started = StartList(ListKind::Floats, floatBytes_, "float list"); !started) return started;
        continue;
      default: break;
    }
    const TokenKind kind = StandAlone(code);
    if (kind == TokenKind::End) return Fail("an unknown token code " + std::to_string(code));
    token.kind = kind;
    return {};
  }
}

}  // namespace xfile::detail
