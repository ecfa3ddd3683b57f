// Stock objects and the system colours with their brushes.
#include <win32/gdi_text.h>
#include <win32/screen.h>
#include <win32/sys_color.h>

#include <array>
#include <atomic>

#include "color_codec.h"
#include "objects.h"

namespace win32 {
namespace stock_detail {
// Defined elsewhere; AddStock() and InstallStockObject() both call it with handles that are
// already in the object table.
void MarkStock(HGDIOBJ handle);
}

namespace {

constexpr int kSysColorCount = 31;

// The classic Windows standard scheme; index 25 has no colour.
constexpr std::array<COLORREF, kSysColorCount> kSysColors = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(0, 128, 128),    // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(192, 192, 192),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    0,                   // 25: unused
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(16, 132, 208),   // COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 0, 128),      // COLOR_MENUHILIGHT
    RGB(192, 192, 192),  // COLOR_MENUBAR
};

// Index 25 lies inside the table but is refused here, so its placeholder 0 is not handed out as a
// real black.
bool IsKnownSysColor(int index) { return index >= 0 && index < kSysColorCount && index != 25; }

// Registers the object first, because the mark goes on the handle that registration returns. The
// stock brushes, pens, palette and bitmap all come through here.
template <class T>
HGDIOBJ AddStock(std::shared_ptr<T> object) {
  HGDIOBJ handle = RegisterGdiObject(std::move(object));
  stock_detail::MarkStock(handle);
  return handle;
}

HBRUSH StockBrush(UINT style, COLORREF color) {
  return static_cast<HBRUSH>(AddStock(std::make_shared<BrushObject>(style, color)));
}
HPEN StockPen(UINT style, COLORREF color) {
  return static_cast<HPEN>(AddStock(std::make_shared<PenObject>(style, 1, color)));
}

HPALETTE StockDefaultPalette() {
  return static_cast<HPALETTE>(AddStock(std::make_shared<PaletteObject>(StaticColors())));
}

HBITMAP StockDefaultBitmap() {
  auto pixels = PixelBuffer::Create(1, 1, PixelFormat::Indexed(1));
  pixels->colorTable = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  return static_cast<HBITMAP>(AddStock(
      std::make_shared<BitmapObject>(pixels, BitmapObject::Kind::DeviceDependent, true)));
}

// One solid brush per system colour, at the colour's own index. Slot 25 keeps the null handle from
// the array's initialiser.
struct SysColorBrushes {
  std::array<HBRUSH, kSysColorCount> brushes{};
  SysColorBrushes() {
    for (int i = 0; i < kSysColorCount; ++i)
      if (IsKnownSysColor(i)) brushes[static_cast<std::size_t>(i)] = StockBrush(BS_SOLID, kSysColors[static_cast<std::size_t>(i)]);
  }
};

const SysColorBrushes& SysBrushes() {
  // Built on the first call and read-only afterwards, so repeated calls return the same handles.
  static const SysColorBrushes brushes;
  return brushes;
}

// Stock slots for objects other modules install (the fonts).
std::array<std::atomic<HGDIOBJ>, 20>& InstalledStock() {
  // The slots start null, meaning nothing is installed. They are atomic because
  // InstallStockObject() may store into one while GetStockObject() loads it on another thread.
  static std::array<std::atomic<HGDIOBJ>, 20> slots{};
  return slots;
}

}  // namespace

const StockHandles& Stock() {
  // The initialiser runs once, and nothing it calls may come back to Stock(), since re-entering a
  // static's initialisation is undefined. SysColorBrush() begins with Stock(), so the system
  // brushes are built through SysBrushes() instead.
  static const StockHandles handles = [] {
    StockHandles h{};
    h.whiteBrush = StockBrush(BS_SOLID, RGB(255, 255, 255));
    h.ltGrayBrush = StockBrush(BS_SOLID, RGB(192, 192, 192));
    h.grayBrush = StockBrush(BS_SOLID, RGB(128, 128, 128));
    h.dkGrayBrush = StockBrush(BS_SOLID, RGB(64, 64, 64));
    h.blackBrush = StockBrush(BS_SOLID, RGB(0, 0, 0));
    h.nullBrush = StockBrush(BS_NULL, 0);
    h.whitePen = StockPen(PS_SOLID, RGB(255, 255, 255));
    h.blackPen = StockPen(PS_SOLID, RGB(0, 0, 0));
    h.nullPen = StockPen(PS_NULL, 0);
    h.defaultPalette = StockDefaultPalette();
    h.defaultBitmap = StockDefaultBitmap();
    SysBrushes();
    // The fonts live with the text code; filling their slots here means every
    // program with a DC has them, whether or not it draws text itself.
    InstallStockFonts();
    return h;
  }();
  return handles;
}

HBRUSH SysColorBrush(int index) {
  // Makes sure the whole stock set exists before a system brush is handed out, even if this is the
  // first GDI call.
  Stock();
  if (!IsKnownSysColor(index)) return nullptr;
  return SysBrushes().brushes[static_cast<std::size_t>(index)];
}

std::shared_ptr<BrushObject> ResolveBrush(HBRUSH brush) {
  const auto value = reinterpret_cast<std::uintptr_t>(brush);
  // Small values are not handles but a system colour index plus one: 6 becomes index 5,
  // COLOR_WINDOW, and so the white brush. The value 26 becomes the unused index 25 and turns into
  // a null handle before the lookup. A real handle numbered 1 to 31 would be hidden by this rule.
  if (value >= 1 && value <= kSysColorCount) brush = SysColorBrush(static_cast<int>(value) - 1);
  return FindGdiObjectAs<BrushObject>(brush);
}

// Puts a handle in a slot, replacing what was there. An index outside 0 to 19, or a handle that
// finds no object, changes nothing and returns false. The mark is set before the store, so a
// handle read from a slot has already been marked.
bool InstallStockObject(int index, HGDIOBJ handle) {
  if (index < 0 || index >= 20 || !FindGdiObject(handle)) return false;
  stock_detail::MarkStock(handle);
  InstalledStock()[static_cast<std::size_t>(index)].store(handle);
  return true;
}

}  // namespace win32

using namespace win32;

HGDIOBJ GetStockObject(int index) {
  // Must come before the slots are read: the first call to Stock() is what installs the fonts.
  const StockHandles& s = Stock();
  if (index >= 0 && index < 20) {
    // An installed object wins over the built-in one with the same index. The fonts have no case
    // in the switch below, so a font that failed to open gives null.
    if (HGDIOBJ installed = InstalledStock()[static_cast<std::size_t>(index)].load()) return installed;
  }
  switch (index) {
    case WHITE_BRUSH: return s.whiteBrush;
    case LTGRAY_BRUSH: return s.ltGrayBrush;
    case GRAY_BRUSH: return s.grayBrush;
    case DKGRAY_BRUSH: return s.dkGrayBrush;
    case BLACK_BRUSH: return s.blackBrush;
    case NULL_BRUSH: return s.nullBrush;
    case WHITE_PEN: return s.whitePen;
    case BLACK_PEN: return s.blackPen;
    case NULL_PEN: return s.nullPen;
    case DEFAULT_PALETTE: return s.defaultPalette;
    default: return nullptr;
  }
}

DWORD GetSysColor(int index) {
  // The 0 for an unknown index equals black, so a caller can't tell it from a colour such as
  // COLOR_WINDOWTEXT.
  if (!IsKnownSysColor(index)) return 0;
  return kSysColors[static_cast<std::size_t>(index)];
}

HBRUSH GetSysColorBrush(int index) { return SysColorBrush(index); }
