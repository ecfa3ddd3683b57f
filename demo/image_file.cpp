/*
 * Turns a scanned-out screen image into a picture file, as PNG through libpng or as BMP through
 * the win32 codec. Both writers refuse an image without area, reorder each packed pixel into the
 * byte order their format wants, and report failure as false plus one sentence. The PNG path runs
 * in a fixed order: open a part file, encode into it, close it, then rename it over the target.
 * The BMP path fills a pixel buffer and hands it to the codec whole.
 */
#include "image_file.h"

#include <win32/bmp.h>
#include <win32/pixel_buffer.h>

#include <png.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>
#include <vector>

namespace pairdemo {
namespace {

// The pixels as red, green, blue bytes, rows top-down.
std::vector<std::uint8_t> RgbBytes(const win32::ScanOutImage& image) {
  // Each pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0x00112233
  // becomes the bytes 11, 22, 33 (hex). The casts drop the higher bits, including the top byte.
  std::vector<std::uint8_t> bytes;
  bytes.reserve(image.pixels.size() * 3);
  for (const std::uint32_t pixel : image.pixels) {
    bytes.push_back(static_cast<std::uint8_t>(pixel >> 16));
    bytes.push_back(static_cast<std::uint8_t>(pixel >> 8));
    bytes.push_back(static_cast<std::uint8_t>(pixel));
  }
  return bytes;
}

// Opens a new file of a unique name beside `path` to write first: renaming
// it over `path` once it is complete means a failed write never leaves half
// a picture behind. O_EXCL makes sure nothing already there (a link planted
// under the name) is ever opened.
FILE* OpenPartFile(const std::filesystem::path& path, std::filesystem::path* part) {
  std::random_device random;
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::filesystem::path name = path;
    // Appended to the full name, so the part file lands in the target's own directory and the
    // later rename stays within one file system. For "out.png" this gives a name like
    // "out.png.part-4321-987654".
    name += ".part-" + std::to_string(getpid()) + "-" + std::to_string(random());
    const int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      // Only a taken name is worth another try, with a new random number; any other error would
      // most likely come back, so it ends the search at once.
      if (errno == EEXIST) continue;
      return nullptr;
    }
    FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
      // A failed fdopen does not take over the descriptor, so it has to be closed here, and the
      // empty file just created is removed. After a successful fdopen, fclose releases both.
      close(descriptor);
      std::error_code ignored;
      std::filesystem::remove(name, ignored);
      return nullptr;
    }
    *part = name;
    return file;
  }
  return nullptr;
}

// Lets a caller report and return false in one expression; a null `error` just drops the sentence.
bool Fail(std::string* error, std::string sentence) {
  if (error) *error = std::move(sentence);
  return false;
}

}  // namespace

bool WritePng(const std::filesystem::path& path, const win32::ScanOutImage& image, std::string* error) {
  if (image.width <= 0 || image.height <= 0) return Fail(error, "there is nothing to write");
  const std::vector<std::uint8_t> rgb = RgbBytes(image);
  std::filesystem::path part;
  FILE* file = OpenPartFile(path, &part);
  if (file == nullptr) return Fail(error, "cannot write " + path.string() + ": " + std::strerror(errno));

  png_image description{};
  description.version = PNG_IMAGE_VERSION;
  description.width = static_cast<png_uint_32>(image.width);
  description.height = static_cast<png_uint_32>(image.height);
  description.format = PNG_FORMAT_RGB;
  // The first 0 leaves out conversion to 8 bits, as the samples already are; the second, a row
  // stride of 0, means rows packed without padding, which is how RgbBytes lays them out.
  const bool written = png_image_write_to_stdio(&description, file, 0, rgb.data(), 0, nullptr) != 0;
  const std::string pngProblem = written ? std::string() : std::string(description.message);
  png_image_free(&description);
  // Closing flushes what stdio still buffers, so a full disk may show up only here. The result
  // must therefore be known before the rename.
  const bool closed = std::fclose(file) == 0;

  std::error_code ignored;
  if (!written || !closed) {
    std::filesystem::remove(part, ignored);
    return Fail(error, "cannot write " + path.string() + ": " + (written ? std::strerror(errno) : pngProblem));
  }
  std::error_code renamed;
  // On POSIX this replaces an existing file in one step: a reader sees the old picture or the
  // complete new one. If it fails, the part file is deleted and the old target stays.
  std::filesystem::rename(part, path, renamed);
  if (renamed) {
    std::filesystem::remove(part, ignored);
    return Fail(error, "cannot write " + path.string() + ": " + renamed.message());
  }
  return true;
}

bool WriteBmp(const std::filesystem::path& path, const win32::ScanOutImage& image, std::string* error) {
  if (image.width <= 0 || image.height <= 0) return Fail(error, "there is nothing to write");
  const auto buffer = win32::PixelBuffer::Create(image.width, image.height, win32::PixelFormat::Rgb24());
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* row = buffer->Row(y);
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t pixel = image.At(x, y);
      // BMP order is the reverse of the PNG bytes: 0x00112233 is stored as 33, 22, 11 (hex).
      row[3 * x + 0] = static_cast<std::uint8_t>(pixel);        // blue
      row[3 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);   // green
      row[3 * x + 2] = static_cast<std::uint8_t>(pixel >> 16);  // red
    }
  }
  const win32::BmpStatus status = win32::WriteBmpFile(path, *buffer);
  if (!status.ok()) return Fail(error, "cannot write " + path.string() + ": " + status.error());
  return true;
}

}  // namespace pairdemo
