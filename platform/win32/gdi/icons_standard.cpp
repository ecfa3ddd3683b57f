// The shared system cursors and icons, and the component framework's cursor
// values.
#include <win32/error.h>
#include <win32/icons.h>

#include "icon_object.h"

#include <optional>
#include <vector>

namespace win32 {
namespace {

// Marked monochrome, so GetIconInfo hands it back as one double-height mask without a colour
// bitmap.
std::shared_ptr<const IconObject> FromCursor(const CursorImage& image) {
  auto icon = std::make_shared<IconObject>();
  icon->isIcon = false;
  icon->monochrome = true;
  icon->width = icon->height = CursorImage::kSize;
  icon->hotSpot = image.hotSpot;
  // Rows must be the outer loop: push_back then puts pixel (x, y) at y * width + x, where Index()
  // looks for it.
  for (int y = 0; y < CursorImage::kSize; ++y)
    for (int x = 0; x < CursorImage::kSize; ++x) {
      icon->andBits.push_back(image.AndBit(x, y));
      icon->image.push_back(image.XorBit(x, y) ? RGB(255, 255, 255) : RGB(0, 0, 0));
    }
  return icon;
}

// `monochrome` keeps its default of false, so GetIconInfo returns a separate colour bitmap for
// these.
std::shared_ptr<const IconObject> FromIcon(const IconImage& image) {
  auto icon = std::make_shared<IconObject>();
  icon->isIcon = true;
  icon->width = icon->height = IconImage::kSize;
  // The centre, as BuildFromBitmaps sets it for icons made by the program.
  icon->hotSpot = {IconImage::kSize / 2, IconImage::kSize / 2};
  for (int y = 0; y < IconImage::kSize; ++y)
    for (int x = 0; x < IconImage::kSize; ++x) {
      icon->andBits.push_back(image.AndBit(x, y));
      icon->image.push_back(image.ColorAt(x, y));
    }
  return icon;
}

// Cursor and icon numbers overlap, so the tables must stay apart: 32513 is the I-beam here and the
// error icon in IconForId. Shapes such as Drag or HSplit have no number here, so LoadCursorA
// cannot return them.
std::optional<CursorShape> CursorForId(WORD id) {
  switch (id) {
    case 32512: return CursorShape::Arrow;
    case 32513: return CursorShape::IBeam;
    case 32514: return CursorShape::Wait;
    case 32515: return CursorShape::Cross;
    case 32516: return CursorShape::UpArrow;
    case 32640: return CursorShape::SizeAll;  // IDC_SIZE, the old name of IDC_SIZEALL
    case 32642: return CursorShape::SizeNWSE;
    case 32643: return CursorShape::SizeNESW;
    case 32644: return CursorShape::SizeWE;
    case 32645: return CursorShape::SizeNS;
    case 32646: return CursorShape::SizeAll;
    case 32648: return CursorShape::No;
    case 32649: return CursorShape::Hand;
    case 32650: return CursorShape::AppStarting;
    case 32651: return CursorShape::Help;
    default: return std::nullopt;
  }
}

// An unlisted number gives nothing, which LoadIconA reports as a resource name not found.
std::optional<IconShape> IconForId(WORD id) {
  switch (id) {
    case 32512: return IconShape::Application;
    case 32513: return IconShape::Error;
    case 32514: return IconShape::Question;
    case 32515: return IconShape::Warning;
    case 32516: return IconShape::Information;
    case 32517: return IconShape::WinLogo;
    default: return std::nullopt;
  }
}

// Several values may share a shape: 0 and -2 are both the arrow, -5 and -22 both SizeAll. The
// mapping therefore cannot be reversed to recover the value.
std::optional<CursorShape> FrameworkShape(int cursor) {
  switch (cursor) {
    case 0: return CursorShape::Arrow;  // crDefault
    case -2: return CursorShape::Arrow;
    case -3: return CursorShape::Cross;
    case -4: return CursorShape::IBeam;
    case -5: return CursorShape::SizeAll;  // crSize in the framework's first versions
    case -6: return CursorShape::SizeNESW;
    case -7: return CursorShape::SizeNS;
    case -8: return CursorShape::SizeNWSE;
    case -9: return CursorShape::SizeWE;
    case -10: return CursorShape::UpArrow;
    case -11: return CursorShape::Wait;  // crHourGlass
    case -12: return CursorShape::Drag;
    case -13: return CursorShape::NoDrop;
    case -14: return CursorShape::HSplit;
    case -15: return CursorShape::VSplit;
    case -16: return CursorShape::MultiDrag;
    case -17: return CursorShape::SqlWait;
    case -18: return CursorShape::No;
    case -19: return CursorShape::AppStarting;
    case -20: return CursorShape::Help;
    case -21: return CursorShape::Hand;  // crHandPoint
    case -22: return CursorShape::SizeAll;  // crSizeAll, also today's crSize
    default: return std::nullopt;  // crNone (-1) and values the framework does not define
  }
}

// The identifier inside a MAKEINTRESOURCEA name from the system (null
// instance); nothing for the program's own resources, which do not exist.
std::optional<WORD> SystemResourceId(HINSTANCE instance, LPCSTR name) {
  // The IS_INTRESOURCE test must come before the cast. A real string's address cut down to 16 bits
  // could happen to equal a listed number, while MAKEINTRESOURCEA(32512) is simply the pointer
  // value 32512.
  if (instance || !name || !IS_INTRESOURCE(name)) return std::nullopt;
  return static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
}

}  // namespace

// The first call registers the whole set, once even when threads race, and later calls return the
// same handles. They are shared because this vector keeps them for the life of the process: if
// DestroyCursor could remove one, later callers would get a dead handle.
HCURSOR StandardCursorHandle(CursorShape shape) {
  static const std::vector<HCURSOR> handles = [] {
    std::vector<HCURSOR> made;
    for (CursorShape each : AllCursorShapes())
      made.push_back(RegisterIcon(FromCursor(StandardCursor(each)), /*shared=*/true));
    return made;
  }();
  // The shape's numeric value is its position in the vector, so AllCursorShapes() must list the
  // shapes in enum order without gaps. A value past the end gives null.
  const auto index = static_cast<std::size_t>(shape);
  return index < handles.size() ? handles[index] : nullptr;
}

// Works as StandardCursorHandle does, with its own set made on the first icon request;
// AllIconShapes() must follow the enum order in the same way.
HICON StandardIconHandle(IconShape shape) {
  static const std::vector<HICON> handles = [] {
    std::vector<HICON> made;
    for (IconShape each : AllIconShapes())
      made.push_back(RegisterIcon(FromIcon(StandardIcon(each)), /*shared=*/true));
    return made;
  }();
  const auto index = static_cast<std::size_t>(shape);
  return index < handles.size() ? handles[index] : nullptr;
}

// Null stands for crNone as well as for undefined values, and no error code is set, so a caller
// cannot tell the two apart.
HCURSOR FrameworkCursor(int cursor) {
  const std::optional<CursorShape> shape = FrameworkShape(cursor);
  return shape ? StandardCursorHandle(*shape) : nullptr;
}

}  // namespace win32

using namespace win32;

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  const std::optional<WORD> id = SystemResourceId(instance, name);
  // A name that is no system number and a number without a shape both end as an empty `shape`, and
  // so share one error.
  const std::optional<CursorShape> shape = id ? CursorForId(*id) : std::nullopt;
  if (!shape) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return StandardCursorHandle(*shape);
}

// The handle is the shared one, so repeated loads of an icon give equal handles and DestroyIcon
// leaves it in place.
HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  const std::optional<WORD> id = SystemResourceId(instance, name);
  const std::optional<IconShape> shape = id ? IconForId(*id) : std::nullopt;
  if (!shape) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return StandardIconHandle(*shape);
}
