/*
 * Composes the standard cursors from text art and hands them out by shape. RecipeFor chooses the
 * pieces, their offsets and the hot spot; Build starts from a transparent image and has Paint lay
 * the pieces over it in order. StandardCursor does this for the whole set on its first call and
 * afterwards only looks up the result. Names come straight from the recipes, without building an
 * image.
 */
#include <win32/cursor_shapes.h>

#include "cursor_art.h"

#include <vector>

namespace win32 {
namespace {

using Art = std::span<const std::string_view>;

struct Placement {
  Art art;
  int x = 0;
  int y = 0;
};

// How a shape is put together: pieces drawn in order (a later piece covers
// an earlier one where it is not transparent) and the hot spot in the
// finished 32 x 32 image. Symmetric shapes are centred on (15, 15).
struct Recipe {
  std::string_view name;
  std::vector<Placement> pieces;
  POINT hotSpot;
};

Recipe RecipeFor(CursorShape shape) {
  using namespace cursor_art;
  switch (shape) {
    case CursorShape::Arrow: return {"Arrow", {{kArrow}}, {0, 0}};
    case CursorShape::Cross: return {"Cross", {{kCross, 4, 4}}, {15, 15}};
    case CursorShape::IBeam: return {"IBeam", {{kIBeam, 12, 7}}, {15, 15}};
    case CursorShape::SizeNWSE: return {"SizeNWSE", {{kSizeNWSE, 7, 7}}, {15, 15}};
    case CursorShape::SizeNESW: return {"SizeNESW", {{kSizeNESW, 7, 7}}, {15, 15}};
    case CursorShape::SizeNS: return {"SizeNS", {{kSizeNS, 11, 5}}, {15, 15}};
    case CursorShape::SizeWE: return {"SizeWE", {{kSizeWE, 5, 11}}, {15, 15}};
    case CursorShape::SizeAll: return {"SizeAll", {{kSizeAll, 4, 4}}, {15, 15}};
    case CursorShape::UpArrow: return {"UpArrow", {{kUpArrow, 10, 4}}, {15, 4}};
    case CursorShape::Wait: return {"Wait", {{kHourglass, 8, 4}}, {15, 15}};
    case CursorShape::AppStarting:
      return {"AppStarting", {{kArrow}, {kSmallHourglass, 12, 8}}, {0, 0}};
    case CursorShape::No: return {"No", {{kNoSign, 7, 7}}, {15, 15}};
    case CursorShape::Hand: return {"Hand", {{kHand}}, {5, 0}};
    case CursorShape::Help: return {"Help", {{kArrow}, {kQuestion, 12, 0}}, {0, 0}};
    case CursorShape::Drag: return {"Drag", {{kArrow}, {kDocument, 10, 16}}, {0, 0}};
    case CursorShape::NoDrop: return {"NoDrop", {{kArrow}, {kNoSign, 12, 12}}, {0, 0}};
    case CursorShape::HSplit: return {"HSplit", {{kHSplit, 4, 8}}, {15, 15}};
    case CursorShape::VSplit: return {"VSplit", {{kVSplit, 8, 4}}, {15, 15}};
    // The documents go from back to front, each two pixels further left and down. The last covers
    // columns 10 to 18 and rows 16 to 22, leaving the top two rows and right two columns of the
    // one before it in view.
    case CursorShape::MultiDrag:
      return {"MultiDrag",
              {{kDocument, 14, 12}, {kDocument, 12, 14}, {kDocument, 10, 16}, {kArrow}},
              {0, 0}};
    case CursorShape::SqlWait: return {"SqlWait", {{kHourglass}, {kSql, 16, 17}}, {7, 11}};
  }
  return {"Arrow", {{kArrow}}, {0, 0}};
}

void Paint(CursorImage& image, const Placement& piece) {
  for (std::size_t row = 0; row < piece.art.size(); ++row) {
    const std::string_view line = piece.art[row];
    for (std::size_t column = 0; column < line.size(); ++column) {
      const int x = piece.x + static_cast<int>(column);
      const int y = piece.y + static_cast<int>(row);
      // Clipping comes before the shift, which needs x from 0 to 31. Only the right and bottom
      // edges are tested, so offsets must not be negative.
      if (x >= CursorImage::kSize || y >= CursorImage::kSize || line[column] == '.') continue;
      const std::uint32_t bit = 1u << (31 - x);
      const bool andBit = line[column] == '^';
      const bool xorBit = line[column] == 'o' || line[column] == '^';
      // Both masks are written for each opaque pixel, set or cleared, so nothing of an earlier
      // piece shows through. White over inverted, for example, has to clear the AND bit and keep
      // the XOR bit.
      image.andMask[y] = andBit ? image.andMask[y] | bit : image.andMask[y] & ~bit;
      image.xorMask[y] = xorBit ? image.xorMask[y] | bit : image.xorMask[y] & ~bit;
    }
  }
}

CursorImage Build(const Recipe& recipe) {
  CursorImage image;
  // AND 1 with XOR 0 is transparent; masks left at zero would give a black square, since Paint
  // never writes '.' pixels.
  image.andMask.fill(0xFFFFFFFFu);  // all transparent
  image.xorMask.fill(0);
  for (const Placement& piece : recipe.pieces) Paint(image, piece);
  image.hotSpot = recipe.hotSpot;
  return image;
}

constexpr CursorShape kAllShapes[] = {
    CursorShape::Arrow,    CursorShape::Cross,     CursorShape::IBeam,       CursorShape::SizeNWSE,
    CursorShape::SizeNESW, CursorShape::SizeNS,    CursorShape::SizeWE,      CursorShape::SizeAll,
    CursorShape::UpArrow,  CursorShape::Wait,      CursorShape::AppStarting, CursorShape::No,
    CursorShape::Hand,     CursorShape::Help,      CursorShape::Drag,        CursorShape::NoDrop,
    CursorShape::HSplit,   CursorShape::VSplit,    CursorShape::MultiDrag,   CursorShape::SqlWait,
};
constexpr std::size_t kShapeCount = std::size(kAllShapes);

// StandardCursor indexes its table by the enumerator's value.
constexpr bool InDeclarationOrder() {
  // A shape listed out of order would otherwise return another shape's picture.
  for (std::size_t i = 0; i < kShapeCount; ++i)
    if (static_cast<std::size_t>(kAllShapes[i]) != i) return false;
  return true;
}
static_assert(InDeclarationOrder());

}  // namespace

// The table is built once, even with several threads calling, and is never changed, so the
// reference stays good until the program's static objects are destroyed.
const CursorImage& StandardCursor(CursorShape shape) {
  static const std::vector<CursorImage> images = [] {
    std::vector<CursorImage> built;
    for (CursorShape each : kAllShapes) built.push_back(Build(RecipeFor(each)));
    return built;
  }();
  const auto index = static_cast<std::size_t>(shape);
  // A value outside the table gets entry 0, the arrow, matching RecipeFor's fallback.
  return images[index < kShapeCount ? index : 0];
}

std::span<const CursorShape> AllCursorShapes() { return kAllShapes; }

// The recipe is a temporary, but the name views a string literal and so outlives it.
std::string_view CursorShapeName(CursorShape shape) { return RecipeFor(shape).name; }

}  // namespace win32
