// The tokens both encodings of a .x file break down into.
//
// The text and the binary encodings share one grammar; only the spelling of
// the tokens differs. Each encoding has a tokenizer that turns its bytes into
// this common form, and one parser (object_parser.h) builds the document from
// it. Binary integer and float lists come out one element at a time, just as
// a text file spells them, so the parser never needs to see a list as a
// whole; where it takes numbers as member values it may take the rest of a
// list at once (ListLeft, AppendListTo), which gives the same values.
//
// Both tokenizers offer the same members, which the parser, a template over
// the tokenizer, calls directly:
//   Status Next(Token& token);        the next token; End at the end of the
//                                     input; a malformed spelling is an error
//   std::size_t Remaining() const;    bytes of input not yet read
//   std::string Position() const;     where the tokenizer stands, for messages
//   std::size_t ListLeft() const;     elements of the current binary list not
//                                     yet handed out (always 0 for text)
//   void AppendListTo(std::vector<Value>&, std::size_t count);
//                                     hands out `count` <= ListLeft() of them
//                                     as values, in order
#pragma once

#include <xfile/document.h>
#include <xfile/result.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace xfile::detail
