// Writing srf::Header records as surface files (.srf).
//
// The file is laid out as the system has always written it: the header,
// then per layer each block's vertices and indices followed by the layer's
// block table, then the layer table. Offsets in a file are signed 32-bit, so
// a surface whose layout would need an offset beyond 2^31 - 1 is refused.
#pragma once

#include <surfaces/format/srf_records.h>

#include <cstdint>
#include <string>
#include <vector>

namespace srf {

// The whole file for `header`, or false with a reason in `error`.
bool FormatSrf(const Header& header, std::vector<std::uint8_t>& out, std::string& error);

// Writes the file for `header` to `path` through a temporary file beside it,
// checking every write, and renames it over `path` only when all of it was
// written and flushed. On failure returns false with a reason in `error`;
// the file at `path` is then as it was and no temporary file is left. A
// symbolic link at `path` stays: the file it points to is replaced. A file
// that is replaced keeps its permissions.
bool WriteSrfFile(const char* path, const Header& header, std::string& error);

}  // namespace srf
