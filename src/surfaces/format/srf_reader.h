// Reading surface files (.srf) into srf::Header records.
//
// Nothing in a file is trusted: every count is checked against the bytes
// that are there before anything is allocated, every offset must lie inside
// the file, and every index must name one of its block's vertices. The data
// the offsets reach may not add up to more than the file holds, so that
// overlapping references cannot make a small file fill the memory. A file
// that fails any check is refused as a whole with a message that says why;
// the caller's records are only replaced when everything was read.
#pragma once

#include <surfaces/format/srf_records.h>

#include <cstdint>
#include <span>
#include <string>

namespace srf {

// Reads `bytes` as a whole surface file into `out`. On failure returns false,
// leaves `out` as it was and puts the reason into `error`.
bool ParseSrf(std::span<const std::uint8_t> bytes, Header& out, std::string& error);

// As ParseSrf, on the contents of the file `path`, which must be a regular
// file (not a folder, device or pipe).
bool ReadSrfFile(const char* path, Header& out, std::string& error);

}  // namespace srf
