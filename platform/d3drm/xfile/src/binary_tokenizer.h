// Tokens of the binary encoding.
//
// Each token is a 16-bit little-endian code; some carry a record:
//   1 name          DWORD count, count bytes
//   2 string        DWORD count, count bytes (the ',' or ';' after it is a token of its own)
//   3 integer       DWORD
//   5 GUID          DWORD, WORD, WORD, 8 bytes
//   6 integer list  DWORD count, count DWORDs
//   7 float list    DWORD count, count floats of the header's float size
// Codes 10-20 are punctuation ({ } ( ) [ ] < > . , ;), 31 is "template" and
// 40-52 the primitive types of template members (WORD ... array).
//
// Every count is checked against the bytes that remain before anything is
// read, so a damaged count can neither run past the input nor make the reader
// allocate for elements that are not there.
#pragma once

#include "token.h"

#include <span>

namespace xfile::detail {

class BinaryTokenizer {
 public:
  // `body` is the (decompressed) file after its 16-byte header; it must
  // outlive the tokenizer. `floatBits` is 32 or 64.
  BinaryTokenizer(std::span<const std::uint8_t> body, int floatBits) : input_(body), floatBytes_(floatBits / 8) {}

  Status Next(Token& token);
  std::size_t Remaining() const { return input_.size() - pos_; }
  std::string Position() const;
  std::size_t ListLeft() const { return listLeft_; }
  void AppendListTo(std::vector<Value>& values, std::size_t count);

 private:
  enum class ListKind { None, Integers, Floats };

  bool Has(std::size_t bytes) const { return Remaining() >= bytes; }
  std::uint16_t ReadWord();
  std::uint32_t ReadDword();
  Status ReadCountedText(Token& token, TokenKind kind, const char* what);
  Status StartList(ListKind kind, std::size_t elementBytes, const char* what);
  void NextListElement(Token& token);
  Error Fail(const std::string& what) const;

  std::span<const std::uint8_t> input_;
  std::size_t floatBytes_;
  std::size_t pos_ = 0;
  std::size_t tokenStart_ = 0;
  ListKind list_ = ListKind::None;  // the list whose elements are being handed out
  std::uint32_t listLeft_ = 0;      // 0 whenever list_ is None
};

}  // namespace xfile::detail
