#include "image_file.h"

#include "snapshot_signals.h"

#include <win32/bmp.h>
#include <win32/pixel_buffer.h>

#include <png.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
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

// Writes a new file at `path` through `write`, which returns why it failed
// (empty: it did not): to a part file first, renamed over `path` once it is
// complete and closed. The part file is made, renamed and removed where a
// signal that ends the program removes it too (snapshot_signals.h).
bool WriteWhole(const std::filesystem::path& path, const std::function<std::string(FILE*)>& write,
                std::string* error) {
  const std::string cannot = "cannot write " + path.string() + ": ";
  FILE* file = nullptr;
  const std::filesystem::path part = CreatePartFile([&] {
    std::filesystem::path name;
    file = OpenPartFile(path, &name);
    return file != nullptr ? name : std::filesystem::path();
  });
  if (file == nullptr) return Fail(error, cannot + std::strerror(errno));

  std::string problem = write(file);
  if (std::fclose(file) != 0 && problem.empty()) problem = std::strerror(errno);
  FinishPartFile([&] {
    std::error_code failed;
    if (problem.empty()) std::filesystem::rename(part, path, failed);
    if (failed) problem = failed.message();
    std::error_code ignored;
    if (!problem.empty()) std::filesystem::remove(part, ignored);
  });
  if (!problem.empty()) return Fail(error, cannot + problem);
  return true;
}

}  // namespace

bool WritePng(const std::filesystem::path& path, const win32::ScanOutImage& image, std::string* error) {
  if (image.width <= 0 || image.height <= 0) return Fail(error, "there is nothing to write");
  const std::vector<std::uint8_t> rgb = RgbBytes(image);
  return WriteWhole(
      path,
      [&](FILE* file) {
        png_image description{};
        description.version = PNG_IMAGE_VERSION;
        description.width = static_cast<png_uint_32>(image.width);
        description.height = static_cast<png_uint_32>(image.height);
        description.format = PNG_FORMAT_RGB;
        const bool written = png_image_write_to_stdio(&description, file, 0, rgb.data(), 0, nullptr) != 0;
        const std::string problem = written ? std::string() : std::string(description.message);
        png_image_free(&description);
        return problem;
      },
      error);
}

bool WriteBmp(const std::filesystem::path& path, const win32::ScanOutImage& image, std::string* error) {
  if (image.width <= 0 || image.height <= 0) return Fail(error, "there is nothing to write");
  const auto buffer = win32::PixelBuffer::Create(image.width, image.height, win32::PixelFormat::Rgb24());
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* row = buffer->Row(y);
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t pixel = image.At(x, y);
      row[3 * x + 0] = static_cast<std::uint8_t>(pixel);        // blue
      row[3 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);   // green
      row[3 * x + 2] = static_cast<std::uint8_t>(pixel >> 16);  // red
    }
  }
  const auto bytes = win32::EncodeBmp(*buffer);
  if (!bytes.ok()) return Fail(error, "cannot write " + path.string() + ": " + bytes.error());
  return WriteWhole(
      path,
      [&](FILE* file) {
        const bool written = std::fwrite(bytes->data(), 1, bytes->size(), file) == bytes->size();
        return written ? std::string() : std::string(std::strerror(errno));
      },
      error);
}

}  // namespace pairdemo
