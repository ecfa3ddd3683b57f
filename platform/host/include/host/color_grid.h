// ColorGrid: a grid of the 16 standard colours for choosing two of them.
//
// Four rows of four cells in the standard order (black, maroon, green,
// olive, navy, purple, teal, silver, gray, red, lime, yellow, blue, fuchsia,
// aqua, white). The left mouse button chooses the foreground colour and the
// right button the background colour; dragging with the button held follows
// the pointer. The chosen cells are marked "FG" and "BG" ("FB" when one cell
// is both), in black or white, whichever stands out on the cell. OnChange
// runs after every change of either choice, by the mouse or by a setter.
// A deactivated grid (deactivate(), the framework's Enabled = false) takes
// no clicks.
#pragma once

#include <FL/Fl_Widget.H>
#include <vcl/colors.h>

#include <array>
#include <functional>

namespace host {

class ColorGrid : public Fl_Widget {
 public:
  static constexpr int kColumns = 4;
  static constexpr int kRows = 4;
  static constexpr int kCellCount = kColumns * kRows;

  // The colours of the cells, cell 0 (top left) first, row by row.
  static const std::array<TColor, kCellCount>& Colors();

  ColorGrid(int x, int y, int width, int height, const char* label = nullptr);

  int ForegroundIndex() const { return foreground_; }
  int BackgroundIndex() const { return background_; }
  // Indexes outside 0..15 are ignored.
  void SetForegroundIndex(int index);
  void SetBackgroundIndex(int index);
  TColor ForegroundColor() const { return Colors()[foreground_]; }
  TColor BackgroundColor() const { return Colors()[background_]; }

  // The cell under a point of the window (event coordinates), or -1.
  int CellAt(int windowX, int windowY) const;

  std::function<void(ColorGrid& grid)> OnChange;

  int handle(int event) override;

 protected:
  void draw() override;

 private:
  struct CellBox {
    int x, y, width, height;
  };
  CellBox BoxOf(int cell) const;
  void ChooseAt(int button, int windowX, int windowY);
  void Changed();

  int foreground_ = 0;
  int background_ = 15;
};

}  // namespace host
