// Logical fonts: CreateFontIndirectA, CreateFontA and the stock fonts.
#include "text_fonts.h"

#include <win32/font_engine.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace win32 {
namespace {

// The fixed pitch bits decide first, so a fixed-pitch request is Mono even with FF_ROMAN. Families
// without a case here become Sans.
FontFamily FamilyHint(BYTE pitchAndFamily) {
  if ((pitchAndFamily & 0x03) == FIXED_PITCH) return FontFamily::Mono;
  switch (pitchAndFamily & 0xF0) {
    case FF_MODERN: return FontFamily::Mono;
    case FF_ROMAN: return FontFamily::Serif;
    default: return FontFamily::Sans;
  }
}

LOGFONTA Describe(LONG height, LONG weight, BYTE pitchAndFamily, const char* face) {
  LOGFONTA font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfCharSet = ANSI_CHARSET;
  font.lfPitchAndFamily = pitchAndFamily;
  // Copies at most LF_FACESIZE - 1 characters into a zeroed structure, so the last byte remains
  // the terminator.
  std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  return font;
}

// The stock fonts, after what the platform's own looked like: a bold
// proportional system font with a 16-pixel cell, 8-point dialog fonts, and
// monospaced terminal faces.
struct StockFont {
  int index;
  LOGFONTA description;
};

// The first entry also describes DefaultFont(), so moving SYSTEM_FONT from the front would change
// the fallback font. Positive heights ask for a cell height and the negative one for a character
// height, as RequestFor() reads them.
const StockFont kStockFonts[] = {
    {SYSTEM_FONT, Describe(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System")},
    {DEVICE_DEFAULT_FONT, Describe(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System")},
    {DEFAULT_GUI_FONT, Describe(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg")},
    {ANSI_VAR_FONT, Describe(13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif")},
    {ANSI_FIXED_FONT, Describe(13, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier")},
    {OEM_FIXED_FONT, Describe(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal")},
    {SYSTEM_FIXED_FONT, Describe(15, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys")},
};

// The font a DC draws with when it has none: the system font's face, kept
// here as well so that text works even before the stock slots are filled.
std::shared_ptr<const FontObject> DefaultFont() {
  // Opened once, and a failure is remembered too: after a null result, later calls do not try
  // again. The object is not registered, so no handle exists through which a program could delete
  // it.
  static const std::shared_ptr<const FontObject> object = []() -> std::shared_ptr<const FontObject> {
    const LOGFONTA& description = kStockFonts[0].description;
    FontPtr font = FontEngine::Instance().Open(RequestFor(description));
    if (!font) return nullptr;
    return std::make_shared<const FontObject>(description, std::move(font));
  }();
  return object;
}

}  // namespace

FontRequest RequestFor(const LOGFONTA& description) {
  FontRequest request;
  // The length is bounded because a name that fills the array has no terminator.
  request.faceName.assign(description.lfFaceName,
                          strnlen(description.lfFaceName, LF_FACESIZE));
  request.fallback = FamilyHint(description.lfPitchAndFamily);
  // The sign is passed on along with the flag: 16 asks for a 16-pixel cell, while -11 and 0 leave
  // heightIsCell false.
  request.height = description.lfHeight;
  request.heightIsCell = description.lfHeight > 0;
  // Weight shrinks to a yes or no: 600 and above is bold, 500 is not. Underline and strikeout are
  // left out because the drawing calls pass them to Render() as decorations.
  request.bold = description.lfWeight >= FW_SEMIBOLD;
  request.italic = description.lfItalic != 0;
  return request;
}

int FontObject::Describe(int size, void* buffer) const {
  // A null buffer asks for the size needed. Otherwise a shorter buffer gets the leading bytes of
  // the structure, and a negative size copies nothing.
  if (!buffer) return static_cast<int>(sizeof(LOGFONTA));
  const int bytes = std::clamp(size, 0, static_cast<int>(sizeof(LOGFONTA)));
  std::memcpy(buffer, &description, static_cast<std::size_t>(bytes));
  return bytes;
}

// The returned pointer shares ownership, so the font lives through a drawing call even if its
// handle is deleted meanwhile.
std::shared_ptr<const FontObject> ResolveFont(HFONT handle) {
  if (auto object = FindGdiObjectAs<FontObject>(handle)) return object;
  return DefaultFont();
}

void InstallStockFonts() {
  // Repeated calls do nothing. A font that can't be opened is skipped and leaves its slot empty.
  // This runs inside the initialiser of Stock(), so nothing on this path may call Stock().
  static std::once_flag once;
  std::call_once(once, [] {
    for (const StockFont& stock : kStockFonts)
      if (HFONT font = CreateFontIndirectA(&stock.description)) InstallStockObject(stock.index, font);
  });
}

}  // namespace win32

using namespace win32;

HFONT CreateFontIndirectA(const LOGFONTA* description) {
  if (!description) return nullptr;
  LOGFONTA copy = *description;
  copy.lfFaceName[LF_FACESIZE - 1] = '\0';  // a name that fills the array gets its terminator
  // The face is opened before anything is registered, so a failure returns null and leaves no
  // handle behind.
  FontPtr font = FontEngine::Instance().Open(RequestFor(copy));
  if (!font) return nullptr;
  return static_cast<HFONT>(RegisterGdiObject(std::make_shared<FontObject>(copy, std::move(font))));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
  LOGFONTA description{};
  description.lfHeight = height;
  description.lfWidth = width;
  description.lfEscapement = escapement;
  description.lfOrientation = orientation;
  description.lfWeight = weight;
  // Compared with zero before narrowing, since a plain cast would turn a flag value such as 256
  // into 0.
  description.lfItalic = static_cast<BYTE>(italic != 0);
  description.lfUnderline = static_cast<BYTE>(underline != 0);
  description.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  description.lfCharSet = static_cast<BYTE>(charSet);
  description.lfOutPrecision = static_cast<BYTE>(outPrecision);
  description.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  description.lfQuality = static_cast<BYTE>(quality);
  description.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // A null name leaves the face empty, and the engine then gets an empty name with the family
  // hint.
  if (faceName) std::strncpy(description.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirectA(&description);
}
