// Tokens of the text encoding: names, numbers, quoted strings, <GUID>s and
// punctuation, with '//' and '#' comments to the end of the line.
#pragma once

#include "token.h"

#include <cassert>
#include <span>

namespace xfile::detail {

class TextTokenizer {
 public:
  // `body` is the file after its 16-byte header; it must outlive the tokenizer.
  explicit TextTokenizer(std::span<const std::uint8_t> body) : input_(body) {}

  Status Next(Token& token);
  std::size_t Remaining() const { return input_.size() - pos_; }
  std::string Position() const;
  // Text spells every number on its own: there are no lists.
  std::size_t ListLeft() const { return 0; }
  void AppendListTo(std::vector<Value>&, [[maybe_unused]] std::size_t count) { assert(count == 0); }

 private:
  bool AtEnd() const { return pos_ >= input_.size(); }
  // The byte `ahead` past the current one, or 0 beyond the end.
  std::uint8_t Peek(std::size_t ahead = 0) const { return pos_ + ahead < input_.size() ? input_[pos_ + ahead] : 0; }
  void SkipSpaceAndComments();
  Status ReadString(Token& token);
  Status ReadGuid(Token& token);
  Status ReadNumber(Token& token);
  void ReadName(Token& token);
  Error Fail(const std::string& what) const;

  std::span<const std::uint8_t> input_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;  // the body starts on the line of the header
};

}  // namespace xfile::detail
