/*
 * Holds an image as a pixel buffer with a GDI bitmap made on it, and changes it by building a new
 * buffer and swapping it in. Resizing, changing format and copying from another bitmap go through
 * Convert, which draws the old pixels into a fresh buffer; Adopt then frees the old handle and
 * palette, stores the new state and reports the change. The canvas keeps a memory DC with the
 * bitmap and palette selected, so that DC has to be put down before either is deleted or handed
 * out. Width and height are stored apart from the pixels, since a bitmap with one zero side has no
 * buffer.
 */
#include "vcl/bitmap.h"

#include <cstring>
#include <vector>

#include "regular_file.h"
#include "vcl/exceptions.h"
#include "win32/bmp.h"
#include "win32/gdi.h"
#include "win32/gdi_device.h"
#include "win32/screen.h"

namespace {

using win32::PixelBuffer;
using win32::PixelBufferPtr;
using win32::PixelFormat;

// pfDevice and pfCustom name no layout of their own and get that of the current screen mode.
// Convert asks for pfCustom here only when there is no buffer whose layout it could keep.
PixelFormat LayoutOf(TPixelFormat format) {
  switch (format) {
    case pf1bit:
      return PixelFormat::Indexed(1);
    case pf4bit:
      return PixelFormat::Indexed(4);
    case pf8bit:
      return PixelFormat::Indexed(8);
    case pf15bit:
      return PixelFormat::Rgb555();
    case pf16bit:
      return PixelFormat::Rgb565();
    case pf24bit:
      return PixelFormat::Rgb24();
    case pf32bit:
      return PixelFormat::Rgb32();
    case pfDevice:
    case pfCustom:
      break;
  }
  return win32::GetScreenMode().Format();
}

// The pixel format a decoded or adopted buffer stands for; pfCustom for a
// layout the framework has no name for (16 bits with other masks).
TPixelFormat FormatOf(const PixelFormat& layout) {
  switch (layout.bitCount) {
    case 1:
      return pf1bit;
    case 4:
      return pf4bit;
    case 8:
      return pf8bit;
    case 16:
      // Sixteen bits per pixel alone do not settle the format, so the whole layout is compared:
      // 5-5-5 and 5-6-5 have names, other masks do not.
      if (layout == PixelFormat::Rgb555()) return pf15bit;
      if (layout == PixelFormat::Rgb565()) return pf16bit;
      return pfCustom;
    case 24:
      return pf24bit;
    case 32:
      return pf32bit;
  }
  return pfCustom;
}

// RGBQUAD stores blue first, so the arguments are turned round here and callers can write red,
// green, blue.
RGBQUAD Quad(BYTE r, BYTE g, BYTE b) { return RGBQUAD{b, g, r, 0}; }

// The colour table a new indexed bitmap starts with.
std::vector<RGBQUAD> DefaultColorTable(int bitCount) {
  std::vector<RGBQUAD> table;
  if (bitCount == 1) {
    table = {Quad(0, 0, 0), Quad(255, 255, 255)};
  } else if (bitCount == 4) {
    // The 16 colours of the framework's named palette, in VGA order.
    table = {Quad(0, 0, 0),       Quad(128, 0, 0),   Quad(0, 128, 0),   Quad(128, 128, 0),
             Quad(0, 0, 128),     Quad(128, 0, 128), Quad(0, 128, 128), Quad(128, 128, 128),
             Quad(192, 192, 192), Quad(255, 0, 0),   Quad(0, 255, 0),   Quad(255, 255, 0),
             Quad(0, 0, 255),     Quad(255, 0, 255), Quad(0, 255, 255), Quad(255, 255, 255)};
  } else {
    // A 6 x 6 x 6 colour cube and a ramp of 40 greys.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          table.push_back(Quad(static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51),
                               static_cast<BYTE>(b * 51)));
    // The cube gives 216 entries and the ramp 40, which fills the 256 of an 8-bit table. The
    // division by 39 makes the ramp reach both ends: i = 0 gives 0, i = 20 gives 130, i = 39 gives
    // 255.
    for (int i = 0; i < 40; ++i) {
      const BYTE v = static_cast<BYTE>((i * 255) / 39);
      table.push_back(Quad(v, v, v));
    }
  }
  return table;
}

// A DC drawing straight into `buffer` (deleted with the guard).
class BufferDc {
 public:
  explicit BufferDc(PixelBufferPtr buffer)
      : dc_(win32::CreateDeviceDC(buffer, win32::DescribeBuffer(*buffer, 0, 0))) {
    if (!dc_) throw EOutOfResources("Out of system resources");
  }
  ~BufferDc() { DeleteDC(dc_); }
  // A copy would delete the same DC a second time.
  BufferDc(const BufferDc&) = delete;
  BufferDc& operator=(const BufferDc&) = delete;
  operator HDC() const { return dc_; }

 private:
  HDC dc_;
};

}  // namespace

// The canvas of a bitmap: a memory DC with the bitmap selected, made when
// first drawn on and put down whenever the bitmap replaces its pixels.
class TBitmap::BitmapCanvas : public TCanvas {
 public:
  explicit BitmapCanvas(TBitmap* bitmap) : bitmap_(bitmap) {}
  ~BitmapCanvas() override { FreeDc(); }

  // Puts the DC down in the reverse order of its making: tools out, handle withdrawn from the
  // canvas, then the DC's first bitmap and palette selected back. GDI does not delete a bitmap
  // that is still selected into a DC, so Adopt and the destructor call this before DeleteObject.
  // Without a DC it does nothing, and CreateHandle can build a new one later.
  void FreeDc() {
    if (!dc_) return;
    DeselectTools();
    SetHandle(nullptr);
    if (original_bitmap_) SelectObject(dc_, original_bitmap_);
    if (original_palette_) SelectPalette(dc_, original_palette_, FALSE);
    DeleteDC(dc_);
    dc_ = nullptr;
    original_bitmap_ = nullptr;
    original_palette_ = nullptr;
  }

 protected:
  // Selects whatever bitmap and palette the owner has at this moment, which is why the DC must be
  // dropped when they are replaced. For an empty bitmap nothing is selected, the saved originals
  // stay null and FreeDc skips them.
  void CreateHandle() override {
    dc_ = CreateCompatibleDC(nullptr);
    if (!dc_) throw EOutOfResources("Out of system resources");
    if (bitmap_->handle_) original_bitmap_ = SelectObject(dc_, bitmap_->handle_);
    if (bitmap_->palette_) original_palette_ = SelectPalette(dc_, bitmap_->palette_, TRUE);
    SetHandle(dc_);
  }

 private:
  TBitmap* bitmap_;
  HDC dc_ = nullptr;
  HGDIOBJ original_bitmap_ = nullptr;
  HPALETTE original_palette_ = nullptr;
};

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  // The canvas goes first because its DC may still have handle_ and palette_ selected.
  canvas_.reset();
  if (handle_) DeleteObject(handle_);
  FreePalette();
}

int TBitmap::Width() const { return width_; }
int TBitmap::Height() const { return height_; }
bool TBitmap::Empty() const { return Width() == 0 || Height() == 0; }

void TBitmap::SetWidth(int width) { SetSize(width, Height()); }
void TBitmap::SetHeight(int height) { SetSize(Width(), height); }

// Keeps the old image at the top left, cut off or extended with white. A size with a zero side is
// remembered without pixels: on an empty bitmap SetWidth(100) stores 100 x 0, and a following
// SetHeight(50) then allocates 100 x 50. Negative sizes count as 0.
void TBitmap::SetSize(int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (width == Width() && height == Height()) return;
  PixelBufferPtr pixels = Convert(width, height, pixel_format_);
  HBITMAP handle = pixels ? win32::CreateBitmapOnBuffer(pixels) : nullptr;
  Adopt(pixels, handle, pixel_format_, width, height);
}

// pfCustom is ignored because it names no layout to convert to. On an empty bitmap the format is
// still recorded and serves the buffer that a later SetSize creates.
void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == pixel_format_ || format == pfCustom) return;
  PixelBufferPtr pixels = Convert(Width(), Height(), format);
  HBITMAP handle = pixels ? win32::CreateBitmapOnBuffer(pixels) : nullptr;
  Adopt(pixels, handle, format, Width(), Height());
}

// Returns a new buffer of the given size and format with the current image drawn into it, or null
// if a side is 0. The bitmap itself is left as it is; the caller passes the result to Adopt.
PixelBufferPtr TBitmap::Convert(int width, int height, TPixelFormat format) const {
  if (width == 0 || height == 0) return nullptr;
  const win32::PixelFormat layout = format == pfCustom && pixels_ ? pixels_->format : LayoutOf(format);
  PixelBufferPtr result = PixelBuffer::Create(width, height, layout, /*bottomUp=*/true);
  if (layout.IsIndexed()) {
    std::vector<RGBQUAD> table;
    // At an unchanged depth the old colour table is carried over, so custom colours survive a
    // resize. Otherwise a device bitmap takes the system palette and other formats the default
    // table.
    if (pixels_ && pixels_->format.bitCount == layout.bitCount) {
      std::lock_guard lock(pixels_->mutex);
      table = pixels_->colorTable;
    } else if (format == pfDevice) {
      for (const PALETTEENTRY& entry : win32::GetSystemPalette())
        table.push_back(Quad(entry.peRed, entry.peGreen, entry.peBlue));
    } else {
      table = DefaultColorTable(layout.bitCount);
    }
    // The table must have exactly the length the new buffer was created with; missing entries
    // become black.
    table.resize(result->colorTable.size(), RGBQUAD{});
    result->colorTable = table;
  }
  BufferDc dest(result);
  const RECT all{0, 0, width, height};
  // The copy below covers only the area both sizes share. Growing from 10 to 20 pixels wide leaves
  // columns 10 to 19 as this fill made them.
  FillRect(dest, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (pixels_) {
    BufferDc source(pixels_);
    BitBlt(dest, 0, 0, width, height, source, 0, 0, SRCCOPY);
  }
  return result;
}

void TBitmap::Adopt(PixelBufferPtr pixels, HBITMAP handle, TPixelFormat format) {
  const int width = pixels ? pixels->width : 0;
  const int height = pixels ? pixels->height : 0;
  Adopt(std::move(pixels), handle, format, width, height);
}

// Takes ownership of `handle` and deletes the previous one. The canvas DC is put down first, as it
// may have the old bitmap and palette selected, and the palette is dropped because it may describe
// the old colour table. Changed comes last so that its listeners see the new state. The size is
// passed separately because `pixels` is null for a size such as 100 x 0.
void TBitmap::Adopt(PixelBufferPtr pixels, HBITMAP handle, TPixelFormat format, int width,
                    int height) {
  if (canvas_) canvas_->FreeDc();
  if (handle_) DeleteObject(handle_);
  FreePalette();
  pixels_ = std::move(pixels);
  handle_ = handle;
  pixel_format_ = format;
  width_ = width;
  height_ = height;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode mode) {
  if (mode == transparent_mode_) return;
  transparent_mode_ = mode;
  // Going back to automatic forgets the fixed colour.
  if (mode == tmAuto) transparent_color_ = clDefault;
  Changed();
}

// In automatic mode the colour is read afresh from column 0 of the last row, row 47 in a bitmap 48
// high, so it can change when that pixel is drawn over. A fixed colour is returned even when there
// are no pixels.
TColor TBitmap::TransparentColor() const {
  if (transparent_mode_ == tmFixed) return transparent_color_;
  if (!pixels_ || Empty()) return clDefault;
  std::lock_guard lock(pixels_->mutex);
  return win32::PixelToColor(win32::ReadPixel(*pixels_, 0, pixels_->height - 1), *pixels_);
}

// The colour also decides the mode: clDefault returns to automatic, another colour fixes it.
void TBitmap::SetTransparentColor(TColor color) {
  transparent_color_ = color;
  transparent_mode_ = color == clDefault ? tmAuto : tmFixed;
  Changed();
}

// The canvas object is made once and kept; replacing the pixels only drops its DC. A pointer to it
// therefore stays good for the life of the bitmap.
TCanvas* TBitmap::Canvas() {
  if (!canvas_) {
    canvas_ = std::make_unique<BitmapCanvas>(this);
    canvas_->OnChange = [this](TObject*) { Changed(); };
  }
  return canvas_.get();
}

// The canvas DC is put down first because GDI lets a bitmap be selected into only one DC at a
// time, and the caller may want to select it. The bitmap keeps ownership; ReleaseHandle gives it
// up.
HBITMAP TBitmap::Handle() const {
  if (canvas_) canvas_->FreeDc();
  return handle_;
}

void TBitmap::SetHandle(HBITMAP bitmap) {
  // Adopt deletes the current handle before storing the new one, so setting the same handle again
  // has to stop here.
  if (bitmap == handle_) return;
  PixelBufferPtr pixels = bitmap ? win32::GetBitmapBuffer(bitmap) : nullptr;
  // Thrown before anything is changed, so the old image stays.
  if (bitmap && !pixels) throw EInvalidGraphic("Invalid bitmap handle");
  const TPixelFormat format = pixels ? FormatOf(pixels->format) : pixel_format_;
  Adopt(pixels, bitmap, format);
}

HBITMAP TBitmap::ReleaseHandle() {
  if (canvas_) canvas_->FreeDc();
  HBITMAP handle = handle_;
  // Cleared before Adopt, which would otherwise delete the handle that is being given to the
  // caller.
  handle_ = nullptr;
  Adopt(nullptr, nullptr, pixel_format_);
  return handle;
}

// The pointer leads straight into the buffer, laid out in its pixel format. Do not keep it across
// calls that replace the pixels, such as SetSize. Writing through it does not call Changed.
void* TBitmap::ScanLine(int y) {
  if (!pixels_ || y < 0 || y >= pixels_->height)
    throw EInvalidGraphicOperation("Scan line index out of range");
  return pixels_->Row(y);
}

// Built from the colour table on first request and kept until FreePalette. Without an indexed
// buffer the result is whatever SetPalette stored, or null.
HPALETTE TBitmap::Palette() {
  if (!palette_ && pixels_ && pixels_->format.IsIndexed()) {
    std::vector<RGBQUAD> table;
    {
      std::lock_guard lock(pixels_->mutex);
      table = pixels_->colorTable;
    }
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + table.size() * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
      palette->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    palette_ = CreatePalette(palette);
  }
  return palette_;
}

// Takes ownership of the palette. In an indexed bitmap its colours overwrite the colour table, so
// the pixels keep their indexes but show new colours. With 16 entries against a table of 256 only
// the first 16 change; surplus entries are ignored.
void TBitmap::SetPalette(HPALETTE palette) {
  if (palette == palette_) return;
  if (canvas_) canvas_->FreeDc();
  if (palette && pixels_ && pixels_->format.IsIndexed()) {
    const UINT count = GetPaletteEntries(palette, 0, 0, nullptr);
    std::vector<PALETTEENTRY> entries(count);
    GetPaletteEntries(palette, 0, count, entries.data());
    std::lock_guard lock(pixels_->mutex);
    for (std::size_t i = 0; i < entries.size() && i < pixels_->colorTable.size(); ++i)
      pixels_->colorTable[i] = Quad(entries[i].peRed, entries[i].peGreen, entries[i].peBlue);
  }
  FreePalette();
  palette_ = palette;
  Changed();
}

void TBitmap::FreePalette() {
  if (palette_) DeleteObject(palette_);
  palette_ = nullptr;
}

// Copies the pixels into a buffer of its own, so later drawing on one bitmap does not reach the
// other. Null empties the bitmap but keeps its pixel format.
void TBitmap::Assign(TPersistent* source) {
  if (source == nullptr) {
    Adopt(nullptr, nullptr, pixel_format_);
    return;
  }
  if (auto* other = dynamic_cast<TBitmap*>(source)) {
    if (other == this) return;
    PixelBufferPtr pixels = other->Convert(other->Width(), other->Height(), other->pixel_format_);
    HBITMAP handle = pixels ? win32::CreateBitmapOnBuffer(pixels) : nullptr;
    // Transparency is copied before Adopt so that the change it reports already includes these
    // settings.
    transparent_mode_ = other->transparent_mode_;
    transparent_color_ = other->transparent_color_;
    TGraphic::SetTransparent(other->Transparent());
    Adopt(pixels, handle, other->pixel_format_, other->width_, other->height_);
    return;
  }
  TGraphic::Assign(source);
}

void TBitmap::LoadFromFile(const AnsiString& fileName) {
  OpenRegularFile(fileName);  // tells a file that cannot be opened from one that is not a bitmap
  auto image = win32::ReadBmpFile(fileName);
  if (!image.ok()) throw EInvalidGraphic("Bitmap image is not valid: " + image.error());
  PixelBufferPtr pixels = image->pixels;
  TPixelFormat format = FormatOf(pixels->format);
  if (format == pfCustom) {
    // A 16-bit layout the framework has no name for: keep it as 5-6-5.
    TBitmap decoded;
    // The temporary bitmap exists only to lend its Convert. The result is a separate buffer and
    // outlives it.
    decoded.Adopt(pixels, win32::CreateBitmapOnBuffer(pixels), pfCustom);
    pixels = decoded.Convert(decoded.Width(), decoded.Height(), pf16bit);
    format = pf16bit;
  }
  HBITMAP handle = win32::CreateBitmapOnBuffer(pixels);
  if (!handle) throw EOutOfResources("Out of system resources");
  // Reached only once decoding and handle creation have succeeded; a failure above leaves the old
  // image in place.
  Adopt(pixels, handle, format);
}

void TBitmap::SaveToFile(const AnsiString& fileName) {
  if (!pixels_) throw EInvalidGraphicOperation("Cannot save an empty bitmap");
  const auto status = win32::WriteBmpFile(fileName, *pixels_);
  if (!status.ok())
    throw EFCreateError("Cannot create file \"" + fileName + "\". " + status.error());
}

void TBitmap::Draw(TCanvas* canvas, const TRect& rect) {
  if (Empty() || rect.right <= rect.left || rect.bottom <= rect.top) return;
  HDC dest = canvas->Handle();
  HDC source = Canvas()->Handle();
  // The transparent path does its own merge and takes no account of the canvas's CopyMode.
  if (Transparent())
    DrawTransparent(dest, rect, source);
  else
    StretchBlt(dest, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source, 0,
               0, Width(), Height(), canvas->CopyMode());
}

void TBitmap::DrawTransparent(HDC dest, const TRect& rect, HDC source) {
  // The classic mask merge, done off screen so that the destination only
  // ever sees the finished pixels:
  //   mask = 1 where the bitmap has the transparent colour;
  //   work = dest ^ bitmap, & (mask ? all : none), ^ bitmap
  //        = dest under the mask, the bitmap elsewhere.
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  const int sw = Width();
  const int sh = Height();

  HBITMAP mask = CreateBitmap(sw, sh, 1, 1, nullptr);
  HDC maskDc = CreateCompatibleDC(nullptr);
  if (!mask || !maskDc) {
    if (mask) DeleteObject(mask);
    if (maskDc) DeleteDC(maskDc);
    throw EOutOfResources("Out of system resources");
  }
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  // A blit from colour to monochrome sets the bits whose pixel equals the source DC's background
  // colour and clears the rest, so this colour decides what the mask selects. It is put back
  // afterwards because the DC belongs to the canvas.
  const COLORREF oldBk = SetBkColor(source, ColorToRGB(TransparentColor()));
  BitBlt(maskDc, 0, 0, sw, sh, source, 0, 0, SRCCOPY);
  SetBkColor(source, oldBk);

  {
    BufferDc work(PixelBuffer::Create(w, h, win32::PixelFormat::Rgb32()));
    BitBlt(work, 0, 0, w, h, dest, rect.left, rect.top, SRCCOPY);
    StretchBlt(work, 0, 0, w, h, source, 0, 0, sw, sh, SRCINVERT);
    // Going from monochrome to colour, 0 bits take the text colour and 1 bits the background
    // colour. Black and white therefore make the AND clear the pixel or keep it. With dest 0x0F
    // and bitmap 0x33 the first XOR gives 0x3C; where the mask is 1 the last XOR returns 0x0F,
    // where it is 0 it gives 0x33.
    SetTextColor(work, RGB(0, 0, 0));
    SetBkColor(work, RGB(255, 255, 255));
    StretchBlt(work, 0, 0, w, h, maskDc, 0, 0, sw, sh, SRCAND);
    StretchBlt(work, 0, 0, w, h, source, 0, 0, sw, sh, SRCINVERT);
    BitBlt(dest, rect.left, rect.top, w, h, work, 0, 0, SRCCOPY);
  }

  // The mask has to leave its DC before it can be deleted.
  SelectObject(maskDc, oldMask);
  DeleteDC(maskDc);
  DeleteObject(mask);
}
