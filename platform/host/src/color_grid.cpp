/*
 * A widget that shows the sixteen standard colours as a grid of cells and lets the mouse pick a
 * foreground and a background among them. Mouse events go through ChooseAt, which finds the cell
 * under the pointer and passes it to one of the two index setters. A real change there schedules a
 * redraw and then calls OnChange. Drawing and hit testing both take their rectangles from BoxOf,
 * so a click lands on the cell the user sees.
 */
#include "host/color_grid.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace host {
namespace {

Fl_Color FltkColorOf(TColor color) {
  // A TColor keeps red in its lowest byte, then green, then blue: 0x0000FF is pure red.
  return fl_rgb_color(static_cast<uchar>(color & 0xFF), static_cast<uchar>((color >> 8) & 0xFF),
                      static_cast<uchar>((color >> 16) & 0xFF));
}

// Black marks on light cells, white on dark ones (by perceived brightness).
Fl_Color MarkColorOn(TColor color) {
  const int red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
  // The weights add up to 1000, so the sum is compared with 128 * 1000 and needs no division. Pure
  // green gives 255 * 587 = 149685 and a black mark; pure red gives 76245 and a white one.
  return red * 299 + green * 587 + blue * 114 >= 128 * 1000 ? FL_BLACK : FL_WHITE;
}

const char* MarkOf(bool foreground, bool background) {
  if (foreground && background) return "FB";
  if (foreground) return "FG";
  if (background) return "BG";
  return nullptr;
}

bool IsCell(int index) { return index >= 0 && index < ColorGrid::kCellCount; }

}  // namespace

const std::array<TColor, ColorGrid::kCellCount>& ColorGrid::Colors() {
  static constexpr std::array<TColor, kCellCount> colors{
      clBlack, clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clSilver,
      clGray,  clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};
  return colors;
}

ColorGrid::ColorGrid(int x, int y, int width, int height, const char* label)
    : Fl_Widget(x, y, width, height, label) {
  box(FL_DOWN_BOX);
  // A label would hide cells: it goes above the grid.
  align(FL_ALIGN_TOP);
}

void ColorGrid::SetForegroundIndex(int index) {
  // The early return for the current index keeps a drag inside one cell from calling OnChange
  // again and again. Calls from code notify just as clicks do.
  if (!IsCell(index) || index == foreground_) return;
  foreground_ = index;
  Changed();
}

void ColorGrid::SetBackgroundIndex(int index) {
  if (!IsCell(index) || index == background_) return;
  background_ = index;
  Changed();
}

void ColorGrid::Changed() {
  redraw();
  if (OnChange) OnChange(*this);
}

// ---- Geometry -------------------------------------------------------------------

// Cells share the area inside the box's frame; rounding goes to the cells
// further right and down, so that the cells tile it without gaps.
ColorGrid::CellBox ColorGrid::BoxOf(int cell) const {
  const int innerX = x() + Fl::box_dx(box()), innerY = y() + Fl::box_dy(box());
  const int innerW = w() - Fl::box_dw(box()), innerH = h() - Fl::box_dh(box());
  const int column = cell % kColumns, row = cell / kColumns;
  // Each right edge is computed as the next cell's left edge. Ten pixels over four columns would
  // put the edges at 0, 2, 5, 7 and 10.
  const int left = innerX + column * innerW / kColumns, right = innerX + (column + 1) * innerW / kColumns;
  const int top = innerY + row * innerH / kRows, bottom = innerY + (row + 1) * innerH / kRows;
  return CellBox{left, top, right - left, bottom - top};
}

int ColorGrid::CellAt(int windowX, int windowY) const {
  // The right and bottom edges are exclusive, so neighbouring cells never both match; the box's
  // frame and points outside give -1.
  for (int cell = 0; cell < kCellCount; ++cell) {
    const CellBox b = BoxOf(cell);
    if (windowX >= b.x && windowX < b.x + b.width && windowY >= b.y && windowY < b.y + b.height) return cell;
  }
  return -1;
}

// ---- Events ---------------------------------------------------------------------

void ColorGrid::ChooseAt(int button, int windowX, int windowY) {
  const int cell = CellAt(windowX, windowY);
  if (cell < 0) return;
  if (button == FL_LEFT_MOUSE) SetForegroundIndex(cell);
  if (button == FL_RIGHT_MOUSE) SetBackgroundIndex(cell);
}

int ColorGrid::handle(int event) {
  switch (event) {
    // Returning 1 for the push is what makes FLTK send the drag and release events here.
    case FL_PUSH: ChooseAt(Fl::event_button(), Fl::event_x(), Fl::event_y()); return 1;
    case FL_DRAG:
      // A drag is read from the held-button bits, so with both buttons down both choices follow
      // the pointer.
      if (Fl::event_state(FL_BUTTON1)) ChooseAt(FL_LEFT_MOUSE, Fl::event_x(), Fl::event_y());
      if (Fl::event_state(FL_BUTTON3)) ChooseAt(FL_RIGHT_MOUSE, Fl::event_x(), Fl::event_y());
      return 1;
    case FL_RELEASE: return 1;
    default: return Fl_Widget::handle(event);
  }
}

// ---- Drawing --------------------------------------------------------------------

void ColorGrid::draw() {
  draw_box();
  fl_font(FL_HELVETICA_BOLD, 12);
  for (int cell = 0; cell < kCellCount; ++cell) {
    const CellBox b = BoxOf(cell);
    const TColor color = Colors()[cell];
    fl_color(FltkColorOf(color));
    fl_rectf(b.x, b.y, b.width, b.height);
    fl_color(FL_DARK3);
    // The outline goes over the fill, which covers the same rectangle.
    fl_rect(b.x, b.y, b.width, b.height);
    if (const char* mark = MarkOf(cell == foreground_, cell == background_)) {
      fl_color(MarkColorOn(color));
      fl_draw(mark, b.x, b.y, b.width, b.height, FL_ALIGN_CENTER, nullptr, 0);
    }
  }
}

}  // namespace host
