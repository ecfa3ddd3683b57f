/*
 * Copies pictures into 32-bit bitmaps and back, and scales both eyes of a stereo photo for a view.
 * Both directions go through ScanLine one row at a time, so neither relies on how the bitmap's
 * rows follow each other in memory.
 */
#include "photo_bitmaps.h"

#include <algorithm>
#include <cstring>

namespace photos {

void PutIntoBitmap(const Picture& picture, TBitmap& bitmap) {
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(picture.width, picture.height);
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(bitmap.ScanLine(y), picture.pixels.data() + picture.Index(0, y),
                static_cast<std::size_t>(picture.width) * sizeof(std::uint32_t));
}

Picture PictureOf(TBitmap& bitmap) {
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) return Picture{};
  TBitmap copy;
  // The conversion to 32 bits is done on a copy, so the caller's bitmap keeps its pixel format.
  copy.Assign(&bitmap);
  copy.SetPixelFormat(pf32bit);
  Picture picture = Picture::OfSize(copy.Width(), copy.Height());
  for (int y = 0; y < picture.height; ++y) {
    const auto* row = static_cast<const std::uint32_t*>(copy.ScanLine(y));
    for (int x = 0; x < picture.width; ++x) picture.At(x, y) = row[x] & 0x00FFFFFF;
  }
  return picture;
}

Size SizeOf(const StereoPhoto& photo) {
  return Size{std::max(photo.left.width, photo.right.width), std::max(photo.left.height, photo.right.height)};
}

StereoPhoto Prepared(const StereoPhoto& photo, std::optional<Size> fitInto) {
  if (!fitInto || fitInto->width <= 0 || fitInto->height <= 0 || photo.left.Empty() || photo.right.Empty())
    return photo;
  const Size whole = SizeOf(photo);
  const Size fitted = FitInto(whole, *fitInto);
  auto scaled = [&](const Picture& eye) {
    // Eyes 400 and 200 wide with a fitted width of 100 become 100 and 50 wide. The product is
    // taken in long long so that it cannot overflow an int, and the floor of 1 meets Resample's
    // precondition.
    const Size size{std::max(1, static_cast<int>(static_cast<long long>(eye.width) * fitted.width / whole.width)),
                    std::max(1, static_cast<int>(static_cast<long long>(eye.height) * fitted.height / whole.height))};
    return Resample(eye, size);
  };
  return StereoPhoto{scaled(photo.left), scaled(photo.right)};
}

}  // namespace photos
