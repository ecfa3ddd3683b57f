/*
 * Decodes the fixed-size header that selects how the rest of the input is read. The fields are
 * checked in file order, and the first one that does not match ends the parse with its own
 * message. The length test comes before everything else, because the later reads use fixed offsets
 * up to byte 15.
 */
#include "file_header.h"

#include <cstring>
#include <string>

namespace xfile::detail {
namespace {

// The array type of five admits a four-character literal with its terminator, and only the four
// characters are compared. `bytes` must hold at least four bytes.
bool Matches(std::span<const std::uint8_t> bytes, const char (&text)[5]) { return std::memcmp(bytes.data(), text, 4) == 0; }

// Gives 0 to 99, or -1 when either byte is not a digit, so "03" becomes 3.
int TwoDigits(const std::uint8_t* digits) {
  if (digits[0] < '0' || digits[0] > '9' || digits[1] < '0' || digits[1] > '9') return -1;
  return (digits[0] - '0') * 10 + (digits[1] - '0');
}

}  // namespace

Result<FileHeader> ParseFileHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderBytes) return BadFile("the file is shorter than a .x header");
  if (!Matches(bytes.first(4), "xof ")) return BadFile("the file does not start with \"xof \"");
  FileHeader header;
  header.majorVersion = TwoDigits(bytes.data() + 4);
  header.minorVersion = TwoDigits(bytes.data() + 6);
  if (header.majorVersion < 0 || header.minorVersion < 0) return BadFile("the header's version is not a number");

  const auto format = bytes.subspan(8, 4);
  if (Matches(format, "txt ")) {
    header.encoding = Encoding::Text;
  } else if (Matches(format, "bin ")) {
    header.encoding = Encoding::Binary;
  } else if (Matches(format, "tzip")) {
    header.encoding = Encoding::Text;
    header.compressed = true;
  } else if (Matches(format, "bzip")) {
    header.encoding = Encoding::Binary;
    header.compressed = true;
  } else {
    return BadFile("unknown encoding \"" + std::string(format.begin(), format.end()) + "\" in the header");
  }

  const auto floatSize = bytes.subspan(12, 4);
  if (Matches(floatSize, "0032")) {
    header.floatBits = 32;
  } else if (Matches(floatSize, "0064")) {
    header.floatBits = 64;
  } else {
    return BadFile("unknown float size \"" + std::string(floatSize.begin(), floatSize.end()) + "\" in the header");
  }
  return header;
}

}  // namespace xfile::detail
