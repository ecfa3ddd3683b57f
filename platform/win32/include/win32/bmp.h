// Reading and writing .bmp files.
//
// The codec turns the bytes of a bitmap file into a PixelBuffer and back.
// Reading accepts the variants found in the wild: the OS/2 core header and
// the info, V2, V3, V4 and V5 headers; 1, 4 and 8 bits through a colour
// table; RLE8 and RLE4; 16 and 32 bits plain or with bit fields; 24 bits;
// bottom-up and top-down rows. Every failure comes back as a BmpError with
// a message a person can act on: the codec never throws and never trusts a
// size it has not checked against the input.
//
// The decoded buffer keeps the file's layout where a PixelBuffer can hold it:
//   - 1, 4 and 8 bits stay indexed, with the file's colour table (entries the
//     file does not give are black); RLE8 and RLE4 decode to plain 8 and 4 bits.
//   - 16 bits keep the file's masks (5-5-5 for BI_RGB).
//   - 24 bits stay blue, green, red.
//   - 32 bits become the buffer's standard 0xFF0000/0xFF00/0xFF layout. The
//     top byte holds the alpha channel when the file declares one (scaled to
//     8 bits), the stored reserved byte of a plain BI_RGB file (which some
//     writers use for alpha), and 0 otherwise.
//   - Rows run in the file's order: a bottom-up file gives a bottom-up buffer
//     (negative stride), so its memory is laid out exactly as a DIB section's.
//
// Writing produces a bottom-up file with a BITMAPINFOHEADER, unless alpha is
// asked for: 1, 4 and 8 bits with their colour table, 16 bits as BI_RGB when
// the masks are 5-5-5 and as BI_BITFIELDS otherwise, 24 bits, and 32 bits as
// BI_RGB (standard masks) or BI_BITFIELDS. With `BmpWriteOptions::alpha` a
// 32-bit buffer is written with a BITMAPV5HEADER whose alpha mask is the top
// byte, the form that other readers recognise as transparency.
#pragma once

#include <win32/pixel_buffer.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace win32 {

// Why an operation failed, in words fit for a message box or a log.
struct BmpError {
  std::string message;
};

// Either a value or a BmpError: the codec's answer to every request.
template <class T>
class [[nodiscard]] BmpResult {
 public:
  BmpResult(T value) : state_(std::move(value)) {}
  BmpResult(BmpError error) : state_(std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Only when ok().
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Empty when ok().
  const std::string& error() const {
    static const std::string none;
    return ok() ? none : std::get<1>(state_).message;
  }

 private:
  std::variant<T, BmpError> state_;
};

// The answer of an operation that gives nothing back but success.
class [[nodiscard]] BmpStatus {
 public:
  BmpStatus() = default;
  BmpStatus(BmpError error) : error_(std::move(error.message)) {}

  bool ok() const { return error_.empty(); }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }

 private:
  std::string error_;  // a failure always has a message
};

// Which header record the file carried.
enum class BmpHeaderKind {
  Core,  // BITMAPCOREHEADER, 12 bytes (OS/2 1.x)
  Os2,   // OS/2 2.x BITMAPINFOHEADER2, 64 bytes
  Info,  // BITMAPINFOHEADER, 40 bytes
  V2,    // 52 bytes: info plus red, green and blue masks
  V3,    // 56 bytes: V2 plus the alpha mask
  V4,    // BITMAPV4HEADER, 108 bytes
  V5,    // BITMAPV5HEADER, 124 bytes
};

// What the file said about itself, beyond what the pixel buffer shows.
struct BmpFileInfo {
  BmpHeaderKind header = BmpHeaderKind::Info;
  int bitCount = 0;              // bits per pixel as stored (4 for an RLE4 file)
  std::uint32_t compression = BI_RGB;  // BI_ALPHABITFIELDS (6) files say BI_BITFIELDS
  bool topDown = false;
  std::uint32_t alphaMask = 0;   // non-zero when the pixels carry alpha
  std::int32_t xPelsPerMeter = 0;
  std::int32_t yPelsPerMeter = 0;
  int colorsUsed = 0;            // colour table entries read from the file
};

struct BmpImage {
  PixelBufferPtr pixels;
  BmpFileInfo info;
};

// Bounds a reader holds a file to before it allocates anything.
struct BmpLimits {
  int maxDimension = 32768;                          // per side, in pixels
  std::size_t maxPixelBytes = std::size_t{1} << 30;  // decoded pixel memory
};

struct BmpWriteOptions {
  // For 32-bit buffers: store the top byte as alpha (BITMAPV5HEADER with an
  // alpha mask). Without it that byte is written as 0.
  bool alpha = false;
};

// Decodes a whole .bmp file held in memory.
BmpResult<BmpImage> DecodeBmp(std::span<const std::uint8_t> bytes, const BmpLimits& limits = {});

// Reads and decodes the file at `path`.
BmpResult<BmpImage> ReadBmpFile(const std::filesystem::path& path, const BmpLimits& limits = {});

// The bytes of a .bmp file showing `pixels`. Takes `pixels.mutex` while it
// reads the buffer, so the caller must not hold it.
BmpResult<std::vector<std::uint8_t>> EncodeBmp(const PixelBuffer& pixels,
                                               const BmpWriteOptions& options = {});

// Encodes `pixels` and replaces the file at `path` atomically: the bytes go to
// a new file beside it that is renamed over the target only once complete, so
// a failure leaves whatever was there before untouched.
BmpStatus WriteBmpFile(const std::filesystem::path& path, const PixelBuffer& pixels,
                       const BmpWriteOptions& options = {});

}  // namespace win32
