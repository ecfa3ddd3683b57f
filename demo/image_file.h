// Writing what the screen shows to a picture file.
#pragma once

#include <win32/scanout.h>

#include <filesystem>
#include <string>

namespace pairdemo {

// Both write to a part file beside `path` and rename it over `path` once it
// is complete, so that neither a failed write nor a signal that ends the
// program (snapshot_signals.h) leaves half a picture behind. False, with a
// sentence naming the path in `error`, when the file cannot be written.

// Writes `image` as an 8-bit RGB PNG.
bool WritePng(const std::filesystem::path& path, const win32::ScanOutImage& image, std::string* error);

// Writes `image` as a 24-bit .bmp file in the platform's encoding.
bool WriteBmp(const std::filesystem::path& path, const win32::ScanOutImage& image, std::string* error);

}  // namespace pairdemo
