#include "jpeg_codec.h"

#include <cassert>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace photos {
namespace {

// libjpeg reports a failure through error_exit, which must not return: it
// jumps back to the decode call's setjmp with the message kept here.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr codec) {
  auto* errors = reinterpret_cast<ErrorManager*>(codec->err);
  (*codec->err->format_message)(codec, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings mean libjpeg is making up data (a file cut short, corrupt
// entropy data): a damaged file, refused like any other. Extra bytes
// between markers change no pixel and are let through, as some cameras
// write them.
void OnMessage(j_common_ptr codec, int level) {
  if (level >= 0) return;  // trace messages
  if (codec->err->msg_code == JWRN_EXTRANEOUS_DATA) return;
  OnError(codec);
}

void UseErrorManager(jpeg_common_struct* codec, ErrorManager* errors) {
  codec->err = jpeg_std_error(&errors->base);
  errors->base.error_exit = OnError;
  errors->base.emit_message = OnMessage;
  errors->message[0] = '\0';
}

// The decoding proper, apart from any C++ object: a jump out of libjpeg
// lands in this frame and skips no destructor. `out` is filled only on
// success.
bool Decode(const std::uint8_t* bytes, unsigned long size, Picture* out, char* problem, std::size_t problemSize) {
  jpeg_decompress_struct codec;
  ErrorManager errors;
  UseErrorManager(reinterpret_cast<jpeg_common_struct*>(&codec), &errors);
  std::uint8_t* volatile rows = nullptr;
  if (setjmp(errors.jump)) {
    std::snprintf(problem, problemSize, "its JPEG data is damaged (%s)", errors.message);
    jpeg_destroy_decompress(&codec);
    std::free(rows);
    return false;
  }
  jpeg_create_decompress(&codec);
  jpeg_mem_src(&codec, bytes, size);
  jpeg_read_header(&codec, TRUE);
  if (codec.jpeg_color_space == JCS_CMYK || codec.jpeg_color_space == JCS_YCCK) {
    std::snprintf(problem, problemSize, "its colours are CMYK, which has no screen colours to show");
    jpeg_destroy_decompress(&codec);
    return false;
  }
  if (codec.image_width == 0 || codec.image_height == 0 || codec.image_width > kMaxSide ||
      codec.image_height > kMaxSide ||
      static_cast<std::size_t>(codec.image_width) * codec.image_height > kMaxPixels) {
    std::snprintf(problem, problemSize, "its picture of %ux%u pixels is larger than %d pixels a side or %zu in all",
                  codec.image_width, codec.image_height, kMaxSide, kMaxPixels);
    jpeg_destroy_decompress(&codec);
    return false;
  }
  // Four bytes a pixel in memory order blue, green, red, unused: on this
  // little-endian machine each is the 32-bit value 0x??RRGGBB.
  codec.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&codec);
  const std::size_t width = codec.output_width;
  const std::size_t height = codec.output_height;
  rows = static_cast<std::uint8_t*>(std::malloc(width * height * 4));
  if (rows == nullptr) {
    std::snprintf(problem, problemSize, "there is no memory for its %zux%zu pixels", width, height);
    jpeg_destroy_decompress(&codec);
    return false;
  }
  while (codec.output_scanline < codec.output_height) {
    JSAMPROW row = rows + static_cast<std::size_t>(codec.output_scanline) * width * 4;
    jpeg_read_scanlines(&codec, &row, 1);
  }
  jpeg_finish_decompress(&codec);
  jpeg_destroy_decompress(&codec);

  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->pixels.resize(width * height);
  for (std::size_t i = 0; i < width * height; ++i) {
    std::uint32_t pixel;
    std::memcpy(&pixel, rows + 4 * i, 4);
    out->pixels[i] = pixel & 0x00FFFFFF;
  }
  std::free(rows);
  return true;
}

bool Encode(const Picture& picture, int quality, unsigned char** buffer, unsigned long* size) {
  jpeg_compress_struct codec;
  ErrorManager errors;
  UseErrorManager(reinterpret_cast<jpeg_common_struct*>(&codec), &errors);
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&codec);
    return false;
  }
  jpeg_create_compress(&codec);
  jpeg_mem_dest(&codec, buffer, size);
  codec.image_width = static_cast<JDIMENSION>(picture.width);
  codec.image_height = static_cast<JDIMENSION>(picture.height);
  codec.input_components = 4;
  codec.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&codec);
  jpeg_set_quality(&codec, quality, TRUE);
  for (int c = 0; c < codec.num_components; ++c) {
    codec.comp_info[c].h_samp_factor = 1;
    codec.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&codec, TRUE);
  while (codec.next_scanline < codec.image_height) {
    const std::uint32_t* row = picture.pixels.data() + static_cast<std::size_t>(codec.next_scanline) * picture.width;
    JSAMPROW bytes = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(row));
    jpeg_write_scanlines(&codec, &bytes, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  return true;
}

}  // namespace

bool LooksLikeJpeg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::optional<Picture> DecodeJpeg(std::span<const std::uint8_t> bytes, std::string* problem) {
  auto fail = [problem](std::string sentence) -> std::optional<Picture> {
    if (problem) *problem = std::move(sentence);
    return std::nullopt;
  };
  if (!LooksLikeJpeg(bytes)) return fail("it is not a JPEG picture");
  Picture picture;
  char message[JMSG_LENGTH_MAX + 128];
  if (!Decode(bytes.data(), static_cast<unsigned long>(bytes.size()), &picture, message, sizeof message))
    return fail(message);
  return picture;
}

std::vector<std::uint8_t> EncodeJpeg(const Picture& picture, int quality) {
  assert(!picture.Empty() && quality >= 1 && quality <= 100);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<std::uint8_t> bytes;
  if (Encode(picture, quality, &buffer, &size)) bytes.assign(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

}  // namespace photos
