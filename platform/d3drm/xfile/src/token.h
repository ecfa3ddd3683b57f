// The tokens both encodings of a .x file break down into.
//
// The text and the binary encodings share one grammar; only the spelling of
// the tokens differs. Each encoding has a tokenizer that turns its bytes into
// this common form, and one parser (object_parser.h) builds the document from
// it. Binary integer and float lists come out one element at a time, just as
// a text file spells them, so the parser never sees a list as a whole.
#pragma once

#include <xfile/document.h>
#include <xfile/result.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace xfile::detail {

enum class TokenKind {
  End,  // no more input
  Name,
  String,
  Integer,
  Float,
  Guid,
  OpenBrace,
  CloseBrace,
  OpenParen,
  CloseParen,
  OpenBracket,
  CloseBracket,
  OpenAngle,
  CloseAngle,
  Dot,
  Comma,
  Semicolon,
  Template,
  PrimitiveType,  // WORD, DWORD, FLOAT, ..., array: met only inside template declarations
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;         // Name, String
  std::int64_t integer = 0; // Integer
  double real = 0;          // Float
  Guid guid;                // Guid
};

class TokenSource {
 public:
  virtual ~TokenSource() = default;
  // Reads the next token into `token`; at the end of the input gives End.
  // A malformed spelling is an error.
  virtual Status Next(Token& token) = 0;
  // How many bytes of input are not yet read, for messages and limits.
  virtual std::size_t Remaining() const = 0;
  // Where the tokenizer stands, in words fit for an error message.
  virtual std::string Position() const = 0;
};

}  // namespace xfile::detail
