/*
 * Draws on a GDI device context and selects brush, pen and font into it only when an operation
 * needs them. Prepare selects the tools it is asked for and notes them in selected_; when a tool
 * changes or the context is replaced, the context's original objects go back in. Operations that
 * draw are framed by Changing and Changed, so that an owner such as a bitmap can follow them.
 */
#include "vcl/canvas.h"

#include "vcl/exceptions.h"
#include "vcl/graphic.h"
#include "win32/gdi.h"
#include "win32/gdi_text.h"

TCanvas::TCanvas()
    : brush_(std::make_unique<TBrush>()),
      pen_(std::make_unique<TPen>()),
      font_(std::make_unique<TFont>()) {
  // A tool that changes is put down first, so that it can free its old
  // handle; the next operation selects the new one.
  brush_->OnChange = [this](TObject*) {
    if (dc_ && (selected_ & kBrush)) SelectObject(dc_, original_brush_);
    selected_ &= ~kBrush;
  };
  pen_->OnChange = [this](TObject*) {
    if (dc_ && (selected_ & kPen)) SelectObject(dc_, original_pen_);
    selected_ &= ~kPen;
  };
  font_->OnChange = [this](TObject*) {
    if (dc_ && (selected_ & kFont)) SelectObject(dc_, original_font_);
    selected_ &= ~kFont;
  };
}

TCanvas::~TCanvas() { DeselectTools(); }

HDC TCanvas::Handle() {
  if (!dc_) CreateHandle();
  if (!dc_) throw EInvalidOperation("Canvas does not allow drawing");
  return dc_;
}

void TCanvas::SetHandle(HDC dc) {
  if (dc == dc_) return;
  // Must happen while dc_ is still the old context, which is where the tools are selected.
  DeselectTools();
  dc_ = dc;
}

// A derived class makes its context here and passes it to SetHandle; if it does not, Handle
// throws.
void TCanvas::CreateHandle() {}

void TCanvas::DeselectTools() {
  if (dc_) {
    if (selected_ & kBrush) SelectObject(dc_, original_brush_);
    if (selected_ & kPen) SelectObject(dc_, original_pen_);
    if (selected_ & kFont) SelectObject(dc_, original_font_);
  }
  selected_ = 0;
}

// The original object is saved only when a tool goes in, since a second save would record the
// canvas's own tool. After FillRect, Rectangle finds the brush selected and adds just the pen.
HDC TCanvas::Prepare(int tools) {
  HDC dc = Handle();
  if ((tools & kBrush) && !(selected_ & kBrush)) {
    original_brush_ = SelectObject(dc, brush_->Handle());
    selected_ |= kBrush;
  }
  if ((tools & kPen) && !(selected_ & kPen)) {
    original_pen_ = SelectObject(dc, pen_->Handle());
    selected_ |= kPen;
  }
  if (tools & kPen) SetROP2(dc, pen_->Rop2());
  if ((tools & kFont) && !(selected_ & kFont)) {
    original_font_ = SelectObject(dc, font_->Handle());
    selected_ |= kFont;
  }
  // Set on each call, because the text background follows the brush, which can change while the
  // font stays selected.
  if (tools & kFont) {
    SetTextColor(dc, ColorToRGB(font_->Color()));
    if (brush_->Style() == bsClear) {
      SetBkMode(dc, TRANSPARENT);
    } else {
      SetBkMode(dc, OPAQUE);
      SetBkColor(dc, ColorToRGB(brush_->Color()));
    }
  }
  return dc;
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source) {
  if (!canvas) return;
  Changing();
  // The brush is selected because a copy mode may combine it with the two pictures.
  HDC destDc = Prepare(kBrush);
  HDC sourceDc = canvas->Handle();
  StretchBlt(destDc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, sourceDc,
             source.left, source.top, source.right - source.left, source.bottom - source.top,
             copy_mode_);
  Changed();
}

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  Changing();
  // Right and bottom are exclusive: a graphic 16 wide at x = 10 covers columns 10 to 25 and is
  // given right = 26.
  graphic->Draw(this, RECT{x, y, x + graphic->Width(), y + graphic->Height()});
  Changed();
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  Changing();
  graphic->Draw(this, rect);
  Changed();
}

void TCanvas::FillRect(const TRect& rect) {
  Changing();
  ::FillRect(Prepare(kBrush), &rect, brush_->Handle());
  Changed();
}

void TCanvas::FrameRect(const TRect& rect) {
  Changing();
  ::FrameRect(Prepare(kBrush), &rect, brush_->Handle());
  Changed();
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  Changing();
  ::Rectangle(Prepare(kBrush | kPen), left, top, right, bottom);
  Changed();
}

// Moves the position LineTo starts from; nothing is drawn, so no change is reported.
void TCanvas::MoveTo(int x, int y) { MoveToEx(Handle(), x, y, nullptr); }

void TCanvas::LineTo(int x, int y) {
  Changing();
  ::LineTo(Prepare(kPen), x, y);
  Changed();
}

TPoint TCanvas::PenPos() {
  POINT position{0, 0};
  GetCurrentPositionEx(Handle(), &position);
  return position;
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
  Changing();
  TextOutA(Prepare(kBrush | kFont), x, y, text.c_str(), static_cast<int>(text.size()));
  Changed();
}

SIZE TCanvas::TextExtent(const AnsiString& text) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(Prepare(kFont), text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

TRect TCanvas::ClipRect() {
  RECT box{0, 0, 0, 0};
  GetClipBox(Handle(), &box);
  return box;
}

TColor TCanvas::GetPixel(int x, int y) { return ::GetPixel(Handle(), x, y); }

void TCanvas::SetPixel(int x, int y, TColor color) {
  Changing();
  SetPixelV(Handle(), x, y, ColorToRGB(color));
  Changed();
}

void TCanvas::Lock() {
  // The count is touched only while the lock is held, hence after locking here and before
  // unlocking in Unlock.
  lock_.lock();
  ++lock_count_;
}

void TCanvas::Unlock() {
  --lock_count_;
  lock_.unlock();
}

bool TCanvas::TryLock() {
  if (!lock_.try_lock()) return false;
  ++lock_count_;
  return true;
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}
