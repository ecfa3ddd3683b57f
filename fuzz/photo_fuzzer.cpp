// Feeds arbitrary bytes to the MPO and JPS readers: the splitting of a
// multi-picture file into its first two pictures, the split of a JPS
// picture into its eyes, and the JPEG decoding of each piece. A file is
// either refused with a PhotoError or gives two eye pictures of the sizes
// its pieces have; every piece the splitter names lies inside the input and
// starts as a JPEG picture does.
#include <photos/multi_picture.h>
#include <photos/stereo_photo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "photo_fuzzer: %s\n", what);
  std::abort();
}

bool Inside(std::span<const std::uint8_t> part, std::span<const std::uint8_t> whole) {
  return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

bool StartsJpeg(std::span<const std::uint8_t> part) {
  return part.size() >= 3 && part[0] == 0xFF && part[1] == 0xD8 && part[2] == 0xFF;
}

void CheckEyes(const photos::StereoPhoto& photo) {
  for (const photos::Picture* eye : {&photo.left, &photo.right}) {
    if (eye->Empty()) Fail("an eye picture without pixels");
    if (eye->pixels.size() != static_cast<std::size_t>(eye->width) * static_cast<std::size_t>(eye->height))
      Fail("an eye picture whose pixels do not match its size");
    for (std::uint32_t pixel : eye->pixels)
      if (pixel > 0x00FFFFFF) Fail("a pixel with its top byte set");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  std::string problem;
  if (const auto pair = photos::SplitMultiPicture(bytes, &problem)) {
    if (!Inside(pair->first, bytes) || !Inside(pair->second, bytes)) Fail("a picture outside the input");
    if (!StartsJpeg(pair->first) || !StartsJpeg(pair->second)) Fail("a picture that is not a JPEG picture");
  } else if (problem.empty()) {
    Fail("a refusal without a reason");
  }
  try {
    CheckEyes(photos::DecodeMpo(bytes, "fuzz.mpo"));
  } catch (const photos::PhotoError& error) {
    if (error.Message().find("cannot read fuzz.mpo: ") != 0) Fail("an MPO error without the file name");
  }
  try {
    const photos::StereoPhoto photo = photos::DecodeJps(bytes, "fuzz.jps");
    CheckEyes(photo);
    if (photo.left.width != photo.right.width || photo.left.height != photo.right.height)
      Fail("JPS eyes of different sizes");
  } catch (const photos::PhotoError& error) {
    if (error.Message().find("cannot read fuzz.jps: ") != 0) Fail("a JPS error without the file name");
  }
  return 0;
}
