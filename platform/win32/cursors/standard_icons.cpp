/*
 * Builds the standard icons from rectangles, shape predicates and small letter bitmaps. The first
 * call to StandardIcon paints the whole set, each shape on a fresh Painter, and later calls return
 * references into that stored set. Painting goes from back to front, since a later fill overwrites
 * the pixels of an earlier one. The stored set is indexed by the numeric value of the shape, so
 * kAllShapes must list the shapes in the order of their enum values.
 */
#include <win32/standard_icons.h>

#include <cmath>
#include <functional>
#include <vector>

namespace win32 {
namespace {

constexpr int kSize = IconImage::kSize;

// Letters drawn on the icons, at twice their size here.
constexpr std::string_view kQuestionMark[] = {
    ".###.", "#...#", "....#", "...#.", "..#..", "..#..", ".....", "..#..",
};
constexpr std::string_view kExclamation[] = {
    "#", "#", "#", "#", "#", ".", "#",
};
constexpr std::string_view kLetterI[] = {
    ".#.", "...", "##.", ".#.", ".#.", ".#.", "###",
};

class Painter {
 public:
  // In an AND mask a set bit lets the screen show through, so the image starts fully transparent
  // and Set makes it opaque pixel by pixel.
  Painter() { image_.andMask.fill(0xFFFFFFFFu); }

  void Set(int x, int y, COLORREF color) {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
    // The leftmost pixel is the highest bit: x = 0 clears 0x80000000 and x = 31 clears bit 0. A
    // row is one 32-bit word, so kSize must not exceed 32.
    image_.andMask[y] &= ~(1u << (31 - x));
    image_.colors[static_cast<std::size_t>(y * kSize + x)] = color;
  }

  // Every pixel whose centre the predicate accepts.
  void Fill(const std::function<bool(double, double)>& inside, COLORREF color) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (inside(x + 0.5, y + 0.5)) Set(x, y, color);
  }

  // The right and bottom edges are exclusive: Rect(2, 4, 30, 28) paints 28 by 24 pixels.
  void Rect(int left, int top, int right, int bottom, COLORREF color) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) Set(x, y, color);
  }

  // A glyph of '#' cells, each cell `scale` pixels square.
  void Glyph(std::span<const std::string_view> rows, int left, int top, int scale, COLORREF color) {
    // With left 11 and scale 2, the cell in column 4 covers x = 19 and 20.
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < rows[r].size(); ++c)
        if (rows[r][c] == '#')
          Rect(left + static_cast<int>(c) * scale, top + static_cast<int>(r) * scale,
               left + static_cast<int>(c + 1) * scale, top + static_cast<int>(r + 1) * scale, color);
  }

  const IconImage& Image() const { return image_; }

 private:
  IconImage image_;
};

bool InDisc(double x, double y, double radius) {
  return std::hypot(x - kSize / 2.0, y - kSize / 2.0) <= radius;
}

void Disc(Painter& p, COLORREF rim, COLORREF face) {
  // The face is painted over the rim's disc, which leaves a ring 1.5 pixels wide.
  p.Fill([](double x, double y) { return InDisc(x, y, 15); }, rim);
  p.Fill([](double x, double y) { return InDisc(x, y, 13.5); }, face);
}

IconImage Paint(IconShape shape) {
  Painter p;
  switch (shape) {
    case IconShape::Application:
      p.Rect(2, 4, 30, 28, RGB(0, 0, 0));
      p.Rect(3, 5, 29, 27, RGB(255, 255, 255));
      p.Rect(3, 5, 29, 9, RGB(0, 0, 128));
      break;
    case IconShape::Error:
      Disc(p, RGB(128, 0, 0), RGB(255, 0, 0));
      p.Fill([](double x, double y) {
        const double dx = x - kSize / 2.0, dy = y - kSize / 2.0;
        // Two diagonal bands cut to a square make the cross. An offset of (6.5, 5.5) differs by 1
        // and is white; (6.5, 3.5) differs by 3 and stays red.
        return std::abs(dx) <= 7 && std::abs(dy) <= 7 && (std::abs(dx - dy) <= 2 || std::abs(dx + dy) <= 2);
      }, RGB(255, 255, 255));
      break;
    case IconShape::Question:
      Disc(p, RGB(0, 0, 128), RGB(0, 0, 255));
      p.Glyph(kQuestionMark, 11, 8, 2, RGB(255, 255, 255));
      break;
    case IconShape::Warning:
      p.Fill([](double x, double y) {
        // The half-width grows by 0.55 a row: at y = 2.5 it is 1.275, which gives a tip two pixels
        // wide.
        return y >= 2 && y <= 30 && std::abs(x - kSize / 2.0) <= (y - 2) * 0.55 + 1;
      }, RGB(0, 0, 0));
      p.Fill([](double x, double y) {
        // Starting three rows lower and ending one row earlier leaves the black triangle visible
        // as an outline.
        return y >= 5 && y <= 28.5 && std::abs(x - kSize / 2.0) <= (y - 5) * 0.55;
      }, RGB(255, 255, 0));
      p.Glyph(kExclamation, 15, 11, 2, RGB(0, 0, 0));
      break;
    case IconShape::Information:
      Disc(p, RGB(0, 0, 128), RGB(0, 0, 255));
      p.Glyph(kLetterI, 12, 8, 2, RGB(255, 255, 255));
      break;
    case IconShape::WinLogo:
      p.Rect(4, 4, 15, 15, RGB(255, 0, 0));
      p.Rect(17, 4, 28, 15, RGB(0, 192, 0));
      p.Rect(4, 17, 15, 28, RGB(0, 0, 255));
      p.Rect(17, 17, 28, 28, RGB(255, 200, 0));
      break;
  }
  return p.Image();
}

constexpr IconShape kAllShapes[] = {IconShape::Application, IconShape::Error,       IconShape::Question,
                                    IconShape::Warning,     IconShape::Information, IconShape::WinLogo};

}  // namespace

const IconImage& StandardIcon(IconShape shape) {
  // Initialisation of a local static runs once even when threads race here, and the vector never
  // changes afterwards, so the returned references stay valid.
  static const std::vector<IconImage> images = [] {
    std::vector<IconImage> built;
    for (IconShape each : kAllShapes) built.push_back(Paint(each));
    return built;
  }();
  const auto index = static_cast<std::size_t>(shape);
  // A value beyond the list falls back to the first entry, Application, as IconShapeName does.
  return images[index < std::size(kAllShapes) ? index : 0];
}

std::span<const IconShape> AllIconShapes() { return kAllShapes; }

std::string_view IconShapeName(IconShape shape) {
  switch (shape) {
    case IconShape::Application: return "Application";
    case IconShape::Error: return "Error";
    case IconShape::Question: return "Question";
    case IconShape::Warning: return "Warning";
    case IconShape::Information: return "Information";
    case IconShape::WinLogo: return "WinLogo";
  }
  return "Application";
}

}  // namespace win32
