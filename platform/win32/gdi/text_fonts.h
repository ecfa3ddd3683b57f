// Font objects behind HFONT handles, and the font a DC draws with.
#pragma once

#include <win32/font_engine.h>
#include <win32/gdi_device.h>
#include <win32/gdi_objects.h>
#include <win32/gdi_text.h>

namespace win32 {

class FontObject : public GdiObject {
 public:
  FontObject(const LOGFONTA& description, FontPtr font)
      : description(description), font(std::move(font)) {}
  DWORD Type() const override { return OBJ_FONT; }
  int Describe(int size, void* buffer) const override;
  // NONANTIALIASED_QUALITY asks for hard-edged glyphs.
  bool Antialiased() const { return description.lfQuality != NONANTIALIASED_QUALITY; }

  const LOGFONTA description;
  const FontPtr font;
};

// The font object behind a handle; the DC's default (the system font's
// description) for a null, deleted or non-font handle. Null only when no font
// file can be read.
std::shared_ptr<const FontObject> ResolveFont(HFONT handle);

// The face request a logical font makes.
FontRequest RequestFor(const LOGFONTA& description);

}  // namespace win32
