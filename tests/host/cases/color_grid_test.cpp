/*
 * Checks how the colour grid maps points to cells and how clicks, drags and setters change its two
 * chosen indexes. The fixture builds a fresh grid for each test and logs both indexes at every
 * change event. Tests aim pointer events at cell centres, then compare the grid's state and the
 * log, so a missing or surplus event shows up as well as a wrong colour.
 */
#include "host/color_grid.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "fltk_events.h"

namespace {

using duopanel::test::PointerEvent;
using duopanel::test::SendPointerEvent;
using host::ColorGrid;

// A grid laid out as the demo's cursor grid, counting its change events.
class ColorGridTest : public ::testing::Test {
 protected:
  // The handler reads the indexes back from the grid during the event, so the log also shows that
  // they were updated before OnChange ran.
  ColorGridTest() : grid(8, 336, 144, 128) {
    grid.OnChange = [this](ColorGrid& changed) {
      EXPECT_EQ(&changed, &grid);
      changes.push_back({changed.ForegroundIndex(), changed.BackgroundIndex()});
    };
  }

  // The centre of a cell, in window coordinates.
  PointerEvent AtCell(int cell, int button, int state = 0) const {
    // Cells start inside the frame, so the box's offsets are added to the corner and its full
    // thickness is taken off the size. The cell number splits into column and row by remainder and
    // quotient: in a grid four cells wide, cell 6 is column 2 of row 1.
    const int innerX = grid.x() + Fl::box_dx(grid.box()), innerY = grid.y() + Fl::box_dy(grid.box());
    const int cellW = (grid.w() - Fl::box_dw(grid.box())) / ColorGrid::kColumns;
    const int cellH = (grid.h() - Fl::box_dh(grid.box())) / ColorGrid::kRows;
    PointerEvent e;
    // Half a cell is added to stay clear of the edges, where rounding could pick a neighbour.
    e.windowX = innerX + (cell % ColorGrid::kColumns) * cellW + cellW / 2;
    e.windowY = innerY + (cell / ColorGrid::kColumns) * cellH + cellH / 2;
    e.button = button;
    e.state = state;
    return e;
  }

  // Both events carry the same button and no held state. The release must not fire again, since
  // the click tests expect one change at most.
  void Click(int cell, int button) {
    SendPointerEvent(grid, FL_PUSH, AtCell(cell, button));
    SendPointerEvent(grid, FL_RELEASE, AtCell(cell, button));
  }

  struct Choice {
    int foreground, background;
    bool operator==(const Choice&) const = default;
  };
  ColorGrid grid;
  std::vector<Choice> changes;
};

TEST_F(ColorGridTest, StartsWithBlackOnWhite) {
  EXPECT_EQ(grid.ForegroundIndex(), 0);
  EXPECT_EQ(grid.BackgroundIndex(), 15);
  EXPECT_EQ(grid.ForegroundColor(), clBlack);
  EXPECT_EQ(grid.BackgroundColor(), clWhite);
}

TEST_F(ColorGridTest, CellsHoldTheSixteenColoursRowByRow) {
  const std::array<TColor, 16> expected{clBlack, clMaroon,  clGreen, clOlive, clNavy, clPurple,
                                        clTeal,  clSilver,  clGray,  clRed,   clLime, clYellow,
                                        clBlue,  clFuchsia, clAqua,  clWhite};
  EXPECT_EQ(ColorGrid::Colors(), expected);
  for (int cell = 0; cell < ColorGrid::kCellCount; ++cell) {
    // Button 0 will do, because only the coordinates are used.
    const PointerEvent centre = AtCell(cell, 0);
    EXPECT_EQ(grid.CellAt(centre.windowX, centre.windowY), cell);
  }
}

TEST_F(ColorGridTest, CellsTileTheInsideOfTheFrameWithoutGaps) {
  const int innerX = grid.x() + Fl::box_dx(grid.box()), innerY = grid.y() + Fl::box_dy(grid.box());
  const int innerW = grid.w() - Fl::box_dw(grid.box()), innerH = grid.h() - Fl::box_dh(grid.box());
  std::set<int> seen;
  // Visits every pixel inside the frame: the assertion catches a gap, and the set collects which
  // cells were met.
  for (int y = innerY; y < innerY + innerH; ++y) {
    for (int x = innerX; x < innerX + innerW; ++x) {
      const int cell = grid.CellAt(x, y);
      ASSERT_GE(cell, 0) << "no cell at " << x << "," << y;
      seen.insert(cell);
    }
  }
  // Each cell was met at least once, so none is hidden behind another.
  EXPECT_EQ(seen.size(), 16u);
  EXPECT_EQ(grid.CellAt(grid.x(), grid.y()), -1);  // the frame
  // Pixels run from x to x + w - 1, so with x 8 and width 144 this is 152, the first one beyond
  // the right edge.
  EXPECT_EQ(grid.CellAt(grid.x() + grid.w(), innerY), -1);
}

struct ClickCase {
  const char* name;
  int button;
  int cell;
  int expectedForeground;
  int expectedBackground;
  bool fires;
};

class ColorGridClick : public ColorGridTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ColorGridClick, ChoosesTheColourOfTheButton) {
  const ClickCase& c = GetParam();
  Click(c.cell, c.button);
  EXPECT_EQ(grid.ForegroundIndex(), c.expectedForeground);
  EXPECT_EQ(grid.BackgroundIndex(), c.expectedBackground);
  if (c.fires) {
    // Must be an ASSERT, since going on with an empty log would read past its end.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (Choice{c.expectedForeground, c.expectedBackground}));
  } else {
    EXPECT_TRUE(changes.empty());
  }
}

// Each case starts from foreground 0 and background 15. A right click on cell 4 therefore leaves 0
// and 4, and one on cell 0 still fires, because the background moves from 15 to 0 although the
// foreground was there already.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ColorGridClick,
    ::testing::Values(ClickCase{"LeftChoosesForeground", FL_LEFT_MOUSE, 11, 11, 15, true},
                      ClickCase{"RightChoosesBackground", FL_RIGHT_MOUSE, 4, 0, 4, true},
                      ClickCase{"MiddleChoosesNothing", FL_MIDDLE_MOUSE, 7, 0, 15, false},
                      ClickCase{"LeftOnTheChosenCellChangesNothing", FL_LEFT_MOUSE, 0, 0, 15, false},
                      ClickCase{"RightOnTheForegroundCellMakesItBoth", FL_RIGHT_MOUSE, 0, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColorGridTest, ColoursFollowTheChosenCells) {
  Click(9, FL_LEFT_MOUSE);
  Click(14, FL_RIGHT_MOUSE);
  EXPECT_EQ(grid.ForegroundColor(), clRed);
  EXPECT_EQ(grid.BackgroundColor(), clAqua);
  // Each entry holds both indexes, so the second still shows the 9 that the first click chose.
  EXPECT_EQ(changes, (std::vector<Choice>{{9, 15}, {9, 14}}));
}

// The drag events name no button, so the grid has to learn from the state which one is held. Cells
// 1, 2 and 6 differ from each other and from the starting 0, which makes three changes.
TEST_F(ColorGridTest, DraggingWithTheButtonHeldFollowsThePointer) {
  SendPointerEvent(grid, FL_PUSH, AtCell(1, FL_LEFT_MOUSE, FL_BUTTON1));
  SendPointerEvent(grid, FL_DRAG, AtCell(2, 0, FL_BUTTON1));
  SendPointerEvent(grid, FL_DRAG, AtCell(6, 0, FL_BUTTON1));
  EXPECT_EQ(grid.ForegroundIndex(), 6);
  EXPECT_EQ(grid.BackgroundIndex(), 15);
  EXPECT_EQ(changes.size(), 3u);
}

TEST_F(ColorGridTest, SettersFireOnChangeOnlyForARealChange) {
  grid.SetForegroundIndex(9);
  grid.SetForegroundIndex(9);
  grid.SetBackgroundIndex(14);
  // Three calls leave two entries: the repeated 9 adds none.
  EXPECT_EQ(changes, (std::vector<Choice>{{9, 15}, {9, 14}}));
}

// The indexes lie just outside the range 0 to 15. They must be dropped, not clamped: clamping -1
// to 0 would change the background and fire.
TEST_F(ColorGridTest, SettersIgnoreIndexesOutsideTheGrid) {
  grid.SetForegroundIndex(16);
  grid.SetBackgroundIndex(-1);
  EXPECT_EQ(grid.ForegroundIndex(), 0);
  EXPECT_EQ(grid.BackgroundIndex(), 15);
  EXPECT_TRUE(changes.empty());
}

TEST_F(ColorGridTest, ClicksOnTheFrameChooseNothing) {
  // The widget's own corner belongs to the frame, where CellAt answers -1.
  PointerEvent onFrame;
  onFrame.windowX = grid.x();
  onFrame.windowY = grid.y();
  onFrame.button = FL_LEFT_MOUSE;
  SendPointerEvent(grid, FL_PUSH, onFrame);
  EXPECT_TRUE(changes.empty());
}

}  // namespace
