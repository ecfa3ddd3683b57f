#include "photo_input.h"

#include <photos/jpeg_codec.h>
#include <photos/photo_bitmaps.h>
#include <photos/png_codec.h>
#include <presenter/stereo.h>
#include <vcl/bitmap.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace pairdemo {
namespace {

// The first bytes of a file, enough to tell the picture formats apart; none
// when it cannot be read or is not a regular file, which a FIFO would keep
// waiting here (the bitmap's reader then says why).
std::array<std::uint8_t, 8> FirstBytes(const std::filesystem::path& file) {
  std::array<std::uint8_t, 8> bytes{};
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return bytes;
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
  return bytes;
}

}  // namespace

photos::Picture ReadEyePicture(const std::filesystem::path& file) {
  const std::array<std::uint8_t, 8> start = FirstBytes(file);
  if (photos::LooksLikeJpeg(start) || photos::LooksLikePng(start)) return photos::LoadPicture(file);
  TBitmap bitmap;
  bitmap.LoadFromFile(file.string());
  return photos::PictureOf(bitmap);
}

photos::StereoPhoto ReadPhoto(const PhotoSource& source) {
  if (source.IsStereoFile()) {
    if (source.layout) return photos::LoadStereoFile(source.stereoFile, *source.layout);
    return photos::LoadStereoFile(source.stereoFile);
  }
  photos::StereoPhoto photo;
  photo.left = ReadEyePicture(source.leftFile);
  photo.right = ReadEyePicture(source.rightFile);
  return photo;
}

photos::Size ViewOf(TStereoControl& control) {
  const TRect client = control.ClientRect();
  return photos::Size{client.right - client.left, client.bottom - client.top};
}

bool FitsBetterScaled(TStereoControl& control, const photos::StereoPhoto& photo) {
  return photos::LargerThan(photos::SizeOf(photo), ViewOf(control));
}

void ShowPhoto(TStereoControl& control, const photos::StereoPhoto& photo, bool fit) {
  const photos::StereoPhoto shown =
      photos::Prepared(photo, fit ? std::optional<photos::Size>(ViewOf(control)) : std::nullopt);
  TStereo& engine = *control.Stereo;
  photos::PutIntoBitmap(shown.left, *engine.LeftBitmap);
  photos::PutIntoBitmap(shown.right, *engine.RightBitmap);
  engine.Update(nullptr);
}

}  // namespace pairdemo
