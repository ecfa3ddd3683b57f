// The 16-byte header that opens every .x file: "xof 0302txt 0032".
//   bytes 0-3   magic "xof "
//   bytes 4-7   major and minor version, two decimal digits each
//   bytes 8-11  encoding: "txt ", "bin ", "tzip" (compressed text), "bzip" (compressed binary)
//   bytes 12-15 float size in bits: "0032" or "0064"
#pragma once

#include <xfile/document.h>
#include <xfile/result.h>

#include <cstdint>
#include <span>

namespace xfile::detail {

inline constexpr std::size_t kHeaderBytes = 16;

Result<FileHeader> ParseFileHeader(std::span<const std::uint8_t> bytes);

}  // namespace xfile::detail
