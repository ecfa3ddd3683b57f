// The MSZIP compression of "tzip" and "bzip" files.
//
// After the 16-byte header comes a DWORD: the size of the whole file once
// inflated, header included. Then blocks follow to the end of the file:
//   WORD  uncompressed size of the block (at most 32 KiB in practice)
//   WORD  compressed size, counting the two signature bytes
//   "CK"  signature
//   raw deflate data
// Each block is a deflate stream of its own whose back-references may reach
// into the previous blocks' output, so each block is inflated with the last
// 32 KiB of output as its dictionary.
#pragma once

#include <xfile/result.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace xfile::detail {

// `compressed` is the file after its header. Gives the inflated body (without
// the header), whose size must be exactly what the file declares and at most
// `maxBytes`.
Result<std::vector<std::uint8_t>> InflateMszip(std::span<const std::uint8_t> compressed, std::size_t maxBytes);

}  // namespace xfile::detail
