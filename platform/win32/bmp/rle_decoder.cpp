#include "rle_decoder.h"

#include "message.h"

#include <cstddef>

namespace win32::bmp {
namespace {

// The escape codes that follow a zero count byte.
constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;
constexpr std::uint8_t kDelta = 2;

BmpError Fail(std::string message) { return BmpError{std::move(message)}; }

// Walks the stream. x and y count from the bottom-left corner, as the file's
// rows do.
class RleDecoder {
 public:
  RleDecoder(std::span<const std::uint8_t> data, PixelBuffer& pixels)
      : data_(data),
        pixels_(pixels),
        fourBit_(pixels.format.bitCount == 4),
        paddedWidth_(DibStride(pixels.width, pixels.format.bitCount) * 8 / pixels.format.bitCount) {}

  BmpStatus Run() {
    while (true) {
      if (pos_ + 2 > data_.size()) {
        if (pos_ == data_.size() && y_ >= pixels_.height) return {};  // all rows done, mark left off
        return Fail(Message("the run-length data ends at byte ", pos_, " without an end-of-bitmap mark"));
      }
      const std::uint8_t count = data_[pos_];
      const std::uint8_t code = data_[pos_ + 1];
      pos_ += 2;
      BmpStatus status;
      if (count > 0) {
        status = EncodedRun(count, code);
      } else if (code == kEndOfLine) {
        status = EndOfLine();
      } else if (code == kEndOfBitmap) {
        return {};
      } else if (code == kDelta) {
        status = Delta();
      } else {
        status = AbsoluteRun(code);
      }
      if (!status) return status;
    }
  }

 private:
  // `count` pixels of one byte: one index for RLE8, two alternating for RLE4.
  BmpStatus EncodedRun(int count, std::uint8_t value) {
    if (auto status = CheckRun(count); !status) return status;
    for (int i = 0; i < count; ++i) {
      const std::uint8_t index = !fourBit_ ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F);
      Put(index);
    }
    return {};
  }

  // `count` literal pixels, padded to a 16-bit boundary.
  BmpStatus AbsoluteRun(int count) {
    if (auto status = CheckRun(count); !status) return status;
    const std::size_t bytes = fourBit_ ? (count + 1) / 2 : count;
    const std::size_t padded = bytes + (bytes & 1);
    if (data_.size() - pos_ < padded)
      return Fail(Message("the file ends inside an absolute run of ", count, " pixels"));
    for (int i = 0; i < count; ++i) {
      const std::uint8_t byte = data_[pos_ + (fourBit_ ? i / 2 : i)];
      Put(!fourBit_ ? byte : (i % 2 == 0 ? byte >> 4 : byte & 0x0F));
    }
    pos_ += padded;
    return {};
  }

  BmpStatus EndOfLine() {
    if (y_ >= pixels_.height) return Fail("an end-of-line mark moves past the last row");
    x_ = 0;
    ++y_;
    return {};
  }

  BmpStatus Delta() {
    if (data_.size() - pos_ < 2) return Fail("the file ends inside a delta");
    const int right = data_[pos_];
    const int up = data_[pos_ + 1];
    pos_ += 2;
    if (x_ + right > pixels_.width || y_ + up >= pixels_.height)
      return Fail(Message("a delta of (", right, ", ", up, ") from (", x_, ", ", y_, ") leaves the bitmap"));
    x_ += right;
    y_ += up;
    return {};
  }

  // Some encoders (ImageMagick among them) encode whole padded rows, so a run
  // may reach into the row's padding; what lands there is dropped. A run
  // beyond the padding is an error.
  BmpStatus CheckRun(int count) const {
    if (y_ >= pixels_.height) return Fail("a run follows the last row");
    if (x_ + count > paddedWidth_)
      return Fail(Message("a run of ", count, " pixels at (", x_, ", ", y_, ") passes the right edge"));
    return {};
  }

  // Writes one pixel at the cursor and moves it on; CheckRun made room.
  void Put(std::uint8_t index) {
    if (x_ >= pixels_.width) {
      ++x_;
      return;
    }
    std::uint8_t* row = pixels_.Row(pixels_.height - 1 - y_);
    if (!fourBit_) {
      row[x_] = index;
    } else {
      std::uint8_t& byte = row[x_ / 2];
      byte = x_ % 2 == 0 ? static_cast<std::uint8_t>((byte & 0x0F) | index << 4)
                         : static_cast<std::uint8_t>((byte & 0xF0) | index);
    }
    ++x_;
  }

  std::span<const std::uint8_t> data_;
  PixelBuffer& pixels_;
  bool fourBit_;
  int paddedWidth_;  // pixels in a row with its padding
  std::size_t pos_ = 0;
  int x_ = 0;
  int y_ = 0;
};

}  // namespace

BmpStatus DecodeRle(std::span<const std::uint8_t> data, PixelBuffer& pixels) {
  return RleDecoder(data, pixels).Run();
}

}  // namespace win32::bmp
