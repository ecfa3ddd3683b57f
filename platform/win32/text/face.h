// A FreeType face at one pixel size, with the glyphs it has rasterised.
//
// The face is the only part of a Font that FreeType state lives in. Its lock
// covers the FT_Face and the glyph table; a glyph once made never changes and
// lives as long as the face, so callers may read it after the lock is gone.
#pragma once

#include "freetype_library.h"

#include <win32/font.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// One rasterised character. `left` and `top` place the bitmap's top-left
// pixel relative to the pen on the baseline (top counts upward).
struct Glyph {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<std::uint8_t> coverage;  // width * rows, rows top-down
};

struct FaceSize {
  int pixels = 0;
  bool isCellHeight = false;  // otherwise the em (character) height
};

// Styles drawn by changing the outlines of a face that lacks them, when the
// font folder has no file of that style: slanted like an oblique face,
// thickened like a bold one.
struct SyntheticStyle {
  bool slant = false;
  bool embolden = false;
};

class Face {
 public:
  // Opens `file` and scales it to `size`, drawing it in `style` on top of
  // its own; null with the reason in *error when the file is missing or not
  // a font.
  static std::unique_ptr<Face> Open(std::shared_ptr<FreeTypeLibrary> library,
                                    const std::filesystem::path& file, FaceSize size,
                                    std::string* error, SyntheticStyle style = {});
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  FontMetrics Metrics(FontFamily family, bool bold, bool italic) const;

  // The glyphs of a code page string, one per byte.
  std::vector<const Glyph*> Glyphs(std::string_view text);

 private:
  Face(std::shared_ptr<FreeTypeLibrary> library, FT_Face face, int emPixels, SyntheticStyle style);

  const Glyph& GlyphLocked(unsigned char character);
  std::unique_ptr<Glyph> Rasterise(unsigned char character);
  int Scale(long fontUnits) const;

  std::shared_ptr<FreeTypeLibrary> library_;
  FT_Face face_;
  int emPixels_;
  SyntheticStyle style_;
  std::mutex mutex_;
  std::array<std::unique_ptr<Glyph>, 256> glyphs_;
};

}  // namespace win32
