// Writing what the screen shows to a picture file.
#pragma once

#include <win32/scanout.h>

#include <filesystem>
#include <string>

namespace pairdemo {

// Writes `image` as an 8-bit RGB PNG. False, with a sentence in `error`,
// when the file cannot be written; a failed write leaves no partial file.
bool WritePng(const std::filesystem::path& path, const win32::ScanOutImage& image, std::string* error);

// Writes `image` as a 24-bit .bmp file through the platform's codec.
bool WriteBmp(const std::filesystem::path& path, const win32::ScanOutImage& image, std::string* error);

}  // namespace pairdemo
