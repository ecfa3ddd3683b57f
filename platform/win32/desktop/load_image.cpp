// LoadImageA: bitmaps from .bmp files and from bitmap resources.
#include <win32/bmp.h>
#include <win32/error.h>
#include <win32/gdi.h>
#include <win32/gdi_device.h>
#include <win32/load_image.h>
#include <win32/paint.h>
#include <win32/resource.h>

#include <filesystem>
#include <system_error>

namespace {

// A flag outside this set makes LoadImageA refuse the call instead of being ignored.
constexpr UINT kKnownFlags = LR_LOADFROMFILE | LR_CREATEDIBSECTION;

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

// The decoded image of a file, or nothing with the last error set.
win32::PixelBufferPtr ReadFile(LPCSTR name) {
  std::error_code error;
  // The error_code overload reports trouble without throwing, so a missing path, a directory and a
  // failed query all end as ERROR_FILE_NOT_FOUND.
  if (!std::filesystem::is_regular_file(name, error)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto image = win32::ReadBmpFile(name);
  if (!image) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return std::move(image->pixels);
}

// The decoded image of a bitmap resource, or nothing with the last error set
// (FindResourceA sets it for a resource that is not there).
win32::PixelBufferPtr ReadResource(HINSTANCE instance, LPCSTR name) {
  const HRSRC resource = FindResourceA(instance, name, RT_BITMAP);
  if (resource == nullptr) return nullptr;
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(instance, resource)));
  const DWORD size = SizeofResource(instance, resource);
  // Null bytes give an empty optional, so a resource that cannot be loaded, unpacked or decoded
  // reaches the one ERROR_INVALID_DATA exit below.
  const auto file = bytes ? win32::BmpFileFromPackedDib({bytes, size}) : std::nullopt;
  if (file) {
    auto image = win32::DecodeBmp(*file);
    if (image) return std::move(image->pixels);
  }
  SetLastError(ERROR_INVALID_DATA);
  return nullptr;
}

// A device-dependent copy of `dib` in the screen's format.
HBITMAP ScreenCopy(HBITMAP dib, int width, int height) {
  HDC screen = GetDC(nullptr);
  HBITMAP copy = CreateCompatibleBitmap(screen, width, height);
  HDC from = CreateCompatibleDC(screen);
  HDC to = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldFrom = SelectObject(from, dib);
  HGDIOBJ oldTo = SelectObject(to, copy);
  const BOOL copied = copy != nullptr && BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
  // Both bitmaps must leave their contexts before any DeleteObject, here or in the caller, because
  // GDI does not delete a bitmap that is still selected.
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  if (!copied && copy != nullptr) {
    DeleteObject(copy);
    copy = nullptr;
  }
  return copy;
}

}  // namespace

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  if (type != IMAGE_BITMAP || (flags & ~kKnownFlags) != 0 || name == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const bool fromFile = (flags & LR_LOADFROMFILE) != 0;
  // A resource name may be an integer id carried in the pointer, such as 101, so IS_INTRESOURCE
  // has to be tested before the name is dereferenced.
  if (fromFile ? *name == '\0' : (!IS_INTRESOURCE(name) && *name == '\0')) return Fail(ERROR_INVALID_PARAMETER);

  win32::PixelBufferPtr pixels = fromFile ? ReadFile(name) : ReadResource(instance, name);
  if (!pixels) return nullptr;
  // The size is read now because the move into CreateBitmapOnBuffer leaves `pixels` empty.
  const int width = pixels->width, height = pixels->height;
  // Nothing is scaled: 0 accepts the image's own size, so a 32x32 image loads with cx 0 and cy 32
  // but fails with cx 16.
  if ((cx != 0 && cx != width) || (cy != 0 && cy != height)) return Fail(ERROR_INVALID_PARAMETER);

  HBITMAP dib = win32::CreateBitmapOnBuffer(std::move(pixels));
  if (dib == nullptr) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  if (flags & LR_CREATEDIBSECTION) return dib;
  HBITMAP device = ScreenCopy(dib, width, height);
  // The DIB was only the source of the copy, so it goes whether or not the copy succeeded.
  DeleteObject(dib);
  return device ? device : Fail(ERROR_NOT_ENOUGH_MEMORY);
}
