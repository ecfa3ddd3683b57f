/*
 * Turns files or bytes into the two eye pictures of a stereo photo. A file is read whole into
 * memory, decoded by the format its first bytes show, and, where one picture holds both eyes, cut
 * in two by a layout. File names matter only for choosing between MPO and JPS and for error texts.
 * The codecs report a failure as an empty result with a reason, which is turned here into a
 * PhotoError carrying the file name. Results are returned by value once complete, so a throw
 * leaves nothing half filled with the caller.
 */
#include "stereo_photo.h"

#include "jpeg_codec.h"
#include "multi_picture.h"
#include "png_codec.h"

#include <win32/bmp.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace photos {
namespace {

// Being noreturn, it can end a function that has a result, as in DecodePicture, without a return
// after it.
[[noreturn]] void Fail(const std::string& name, const std::string& reason) {
  throw PhotoError("cannot read " + name + ": " + reason);
}

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code error;
  // An error from this test is ignored, because file_size sets `error` afresh and reports a
  // missing file on its own.
  if (std::filesystem::is_directory(file, error)) Fail(name, "it is a folder");
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) Fail(name, error.message());
  // Checked before the buffer is allocated, so an oversized file costs no memory. The shift turns
  // 1 << 30 bytes into the 1024 of the message.
  if (size > kMaxFileBytes) Fail(name, "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(name, "it cannot be opened");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank after its size was taken, or a read error, gives fewer bytes than asked
  // for; a partial buffer is never passed on.
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) Fail(name, "it could not be read to its end");
  return bytes;
}

std::string LowerExtension(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char beyond ASCII can have.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// 1, 4, 8, 16, 24 and 32-bit BMP pixels as 0x00RRGGBB.
std::uint32_t BmpPixel(const win32::PixelBuffer& buffer, int x, int y) {
  const std::uint8_t* row = buffer.Row(y);
  const win32::PixelFormat& format = buffer.format;
  // Scales a masked field of any width to 0..255, rounding to nearest. With mask 0x7C00 the shift
  // is 10 and top is 31, so a field of 16 gives (16 * 255 + 15) / 31 = 132. A zero mask must
  // return early, as the loop looking for its lowest bit would find none. The product is 64-bit
  // because a wide field times 255 does not fit 32 bits.
  auto channel = [](std::uint32_t value, std::uint32_t mask) -> std::uint32_t {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const std::uint32_t top = mask >> shift;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>((value & mask) >> shift) * 255 + top / 2) / top);
  };
  switch (format.bitCount) {
    case 1:
    case 4:
    case 8: {
      const int bits = format.bitCount;
      const int perByte = 8 / bits;
      // The leftmost pixel sits in the highest bits of its byte. At 4 bits, x = 2 reads byte 1
      // with shift 4 and x = 3 the same byte with shift 0.
      const int shift = 8 - bits * (x % perByte + 1);
      const int index = (row[x / perByte] >> shift) & ((1 << bits) - 1);
      // An index past the end of the colour table gives black instead of reading beyond it.
      if (static_cast<std::size_t>(index) >= buffer.colorTable.size()) return 0;
      const RGBQUAD q = buffer.colorTable[static_cast<std::size_t>(index)];
      return static_cast<std::uint32_t>(q.rgbRed) << 16 | static_cast<std::uint32_t>(q.rgbGreen) << 8 | q.rgbBlue;
    }
    case 16: {
      const std::uint32_t v = static_cast<std::uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
      return channel(v, format.redMask) << 16 | channel(v, format.greenMask) << 8 | channel(v, format.blueMask);
    }
    // The bytes of a pixel are stored blue, green, red.
    case 24:
      return static_cast<std::uint32_t>(row[3 * x + 2]) << 16 | static_cast<std::uint32_t>(row[3 * x + 1]) << 8 |
             row[3 * x];
    default: {
      std::uint32_t v;
      // memcpy reads the four bytes without requiring the row to be aligned for a 32-bit access.
      std::memcpy(&v, row + 4 * x, 4);
      return channel(v, format.redMask) << 16 | channel(v, format.greenMask) << 8 | channel(v, format.blueMask);
    }
  }
}

Picture DecodeBmpPicture(std::span<const std::uint8_t> bytes, const std::string& name) {
  win32::BmpLimits limits;
  limits.maxDimension = kMaxSide;
  limits.maxPixelBytes = kMaxPixels * 4;
  auto decoded = win32::DecodeBmp(bytes, limits);
  if (!decoded) Fail(name, decoded.error());
  const win32::PixelBuffer& buffer = *decoded->pixels;
  if (buffer.width <= 0 || buffer.height <= 0) Fail(name, "it holds no pixels");
  // The byte limit does not bound the pixel count at low depths: 32768x32768 at 1 bit takes 128
  // MB, within the 400 MB of maxPixelBytes, but would need 4 GB as a Picture.
  if (static_cast<std::size_t>(buffer.width) * static_cast<std::size_t>(buffer.height) > kMaxPixels)
    Fail(name, "its picture is larger than " + std::to_string(kMaxPixels) + " pixels");
  Picture picture = Picture::OfSize(buffer.width, buffer.height);
  for (int y = 0; y < buffer.height; ++y)
    for (int x = 0; x < buffer.width; ++x) picture.At(x, y) = BmpPixel(buffer, x, y);
  return picture;
}

// Turns a codec's empty result into an exception. `problem` must stay a reference: callers pass it
// in the same call that runs the decoder, and its text is read only here, after the decoder has
// filled it.
Picture Decoded(std::optional<Picture> picture, const std::string& problem, const std::string& name) {
  if (!picture) Fail(name, problem);
  return std::move(*picture);
}

// The rectangle must lie inside `picture`, since nothing is checked here; SplitPicture derives it
// from the picture's own size.
Picture Crop(const Picture& picture, int left, int top, int width, int height) {
  Picture part = Picture::OfSize(width, height);
  for (int y = 0; y < height; ++y)
    std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(picture.Index(left, top + y)), width,
                part.pixels.begin() + static_cast<std::ptrdiff_t>(part.Index(0, y)));
  return part;
}

}  // namespace

std::optional<PairLayout> LayoutByName(std::string_view name) {
  if (name == "left-right") return PairLayout::kLeftRight;
  if (name == "right-left") return PairLayout::kRightLeft;
  if (name == "over-under") return PairLayout::kOverUnder;
  return std::nullopt;
}

// The signatures are tested in turn and the first match decides, so a PNG named .bmp still loads.
// A matching signature with damaged content fails with that codec's reason; no other format is
// tried.
Picture DecodePicture(std::span<const std::uint8_t> bytes, const std::string& name) {
  std::string problem;
  if (LooksLikeJpeg(bytes)) return Decoded(DecodeJpeg(bytes, &problem), problem, name);
  if (LooksLikePng(bytes)) return Decoded(DecodePng(bytes, &problem), problem, name);
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmpPicture(bytes, name);
  Fail(name, bytes.empty() ? "it is empty" : "it is not a BMP, PNG or JPEG picture");
}

StereoPhoto SplitPicture(const Picture& picture, PairLayout layout, const std::string& name) {
  const bool across = layout != PairLayout::kOverUnder;
  const int half = (across ? picture.width : picture.height) / 2;
  if (half < 1)
    Fail(name, std::string("its picture is too ") + (across ? "narrow" : "low") + " to hold two eyes");
  // The second half is measured back from the far edge, which gives both eyes the same size. A
  // width of 7 has half 3 and far 4: columns 0 to 2 and 4 to 6 are kept and column 3 is dropped.
  const int far = (across ? picture.width : picture.height) - half;
  Picture first = across ? Crop(picture, 0, 0, half, picture.height) : Crop(picture, 0, 0, picture.width, half);
  Picture second = across ? Crop(picture, far, 0, half, picture.height) : Crop(picture, 0, far, picture.width, half);
  // `first` is the left or top half in every layout; only the right-left order swaps the eyes.
  if (layout == PairLayout::kRightLeft) return StereoPhoto{std::move(second), std::move(first)};
  return StereoPhoto{std::move(first), std::move(second)};
}

StereoPhoto DecodeMpo(std::span<const std::uint8_t> bytes, const std::string& name) {
  std::string problem;
  const auto pictures = SplitMultiPicture(bytes, &problem);
  if (!pictures) Fail(name, problem);
  StereoPhoto photo;
  // The first picture becomes the left eye. Both must decode; the prefix in each error tells which
  // one did not.
  std::optional<Picture> first = DecodeJpeg(pictures->first, &problem);
  if (!first) Fail(name, "its first picture: " + problem);
  std::optional<Picture> second = DecodeJpeg(pictures->second, &problem);
  if (!second) Fail(name, "its second picture: " + problem);
  return StereoPhoto{std::move(*first), std::move(*second)};
}

StereoPhoto DecodeJps(std::span<const std::uint8_t> bytes, const std::string& name) {
  std::string problem;
  const Picture both = Decoded(DecodeJpeg(bytes, &problem), problem, name);
  return SplitPicture(both, PairLayout::kRightLeft, name);
}

Picture LoadPicture(const std::filesystem::path& file) {
  return DecodePicture(ReadWholeFile(file), file.string());
}

// The left file is loaded first, so when both are unreadable the error names that one. The two
// pictures may differ in size; SizeOf and Prepared allow for it.
StereoPhoto LoadStereoPair(const std::filesystem::path& leftFile, const std::filesystem::path& rightFile) {
  StereoPhoto photo;
  photo.left = LoadPicture(leftFile);
  photo.right = LoadPicture(rightFile);
  return photo;
}

bool IsStereoFileName(const std::filesystem::path& file) {
  const std::string extension = LowerExtension(file);
  return extension == ".mpo" || extension == ".jps";
}

// Here the extension alone chooses the decoder. Any other name is refused before the file is read,
// because its contents would not say how the eyes are arranged.
StereoPhoto LoadStereoFile(const std::filesystem::path& file) {
  const std::string extension = LowerExtension(file);
  if (extension == ".mpo") return DecodeMpo(ReadWholeFile(file), file.string());
  if (extension == ".jps") return DecodeJps(ReadWholeFile(file), file.string());
  Fail(file.string(), "a stereo file ends in .mpo or .jps; give the layout of any other picture");
}

// Goes through LoadPicture, so the contents decide the format and the extension plays no part; the
// caller's layout is used even for a name ending in .jps.
StereoPhoto LoadStereoFile(const std::filesystem::path& file, PairLayout layout) {
  return SplitPicture(LoadPicture(file), layout, file.string());
}

}  // namespace photos
