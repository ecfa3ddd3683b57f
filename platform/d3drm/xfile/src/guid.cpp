/*
 * Converts class ids between their binary fields and their dashed hex text, in both directions.
 * Printing uses lower case, while parsing takes either case and gives nullopt for anything
 * malformed.
 */
#include "guid_text.h"

#include <cstdio>

namespace xfile {

std::string Guid::ToString() const {
  // The text takes 36 characters and a terminator.
  char text[40];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", data1, data2, data3,
                data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
  return text;
}

namespace detail {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view TrimBlanks(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<Guid> ParseGuidText(std::string_view text) {
  text = TrimBlanks(text);
  // 32 hex digits in groups of 8, 4, 4, 4 and 12, joined by dashes.
  if (text.size() != 36) return std::nullopt;
  std::uint8_t bytes[16];
  std::size_t digits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The dashes follow digit groups of 8, 4, 4 and 4, which puts them at these offsets.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    const int value = HexDigit(text[i]);
    if (value < 0) return std::nullopt;
    // The even digit assigns the high half and the odd one fills the low half, so "91" goes from
    // 0x90 to 0x91. The 32 digits left beside the 4 dashes set all 16 bytes.
    if (digits % 2 == 0)
      bytes[digits / 2] = static_cast<std::uint8_t>(value << 4);
    else
      bytes[digits / 2] |= static_cast<std::uint8_t>(value);
    ++digits;
  }
  Guid guid;
  // The text spells the number from its highest digit down, whatever the machine's byte order:
  // "917E0427" gives 0x917E0427.
  guid.data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
               bytes[3];
  guid.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  guid.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) guid.data4[i] = bytes[8 + i];
  return guid;
}

}  // namespace detail
}  // namespace xfile
