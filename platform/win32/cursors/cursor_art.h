// Pixel art of the standard cursors, one piece per picture. The shapes in
// standard_cursors.cpp put one or more pieces together.
//
// Legend (see cursor_shapes.h for the masks each makes):
//   .  transparent      #  black      o  white      ^  inverted screen
//
// Outlined pieces are white with a black rim, so that they read on light and
// dark backgrounds alike; the I-beam inverts what lies beneath it instead.
#pragma once

#include <string_view>

namespace win32::cursor_art {

// 12 x 19
inline constexpr std::string_view kArrow[] = {
    "#...........",
    "##..........",
    "#o#.........",
    "#oo#........",
    "#ooo#.......",
    "#oooo#......",
    "#ooooo#.....",
    "#oooooo#....",
    "#ooooooo#...",
    "#oooooooo#..",
    "#ooooo#####.",
    "#oo#oo#.....",
    "#o#.#oo#....",
    "##..#oo#....",
    "#....#oo#...",
    ".....#oo#...",
    "......#oo#..",
    "......#oo#..",
    ".......##...",
};

// 23 x 23
inline constexpr std::string_view kCross[] = {
    "..........###..........",
    "..........#o#..........",
    "..........#o#..........",
    "..........#o#..........",
    "..........#o#..........",
    "..........#o#..........",
    "..........#o#..........",
    "..........#o#..........",
    "..........#o#..........",
    "..........#o#..........",
    "###########o###########",
    "#ooooooooooooooooooooo#",
    "###########o###########",
    "..........#o#..........",
    "..........#o#..........",
    "..........#o#..........",
    "..........#o#..........",
    "..........#o#..........",
    "..........#o#..........",
    "..........#o#..........",
    "..........#o#..........",
    "..........#o#..........",
    "..........###..........",
};

// 7 x 16
inline constexpr std::string_view kIBeam[] = {
    "^^^.^^^",
    "...^...",
    "...^...",
    "...^...",
    "...^...",
    "...^...",
    "...^...",
    "...^...",
    "...^...",
    "...^...",
    "...^...",
    "...^...",
    "...^...",
    "...^...",
    "...^...",
    "^^^.^^^",
};

// 17 x 17
inline constexpr std::string_view kSizeNWSE[] = {
    "#########........",
    "#ooooooo#........",
    "#oooooo##........",
    "#ooooo##.........",
    "#oooo##..........",
    "#ooo#o##.........",
    "#oo###o##........",
    "#o##.##o##.......",
    "###...##o##...###",
    ".......##o##.##o#",
    "........##o###oo#",
    ".........##o#ooo#",
    "..........##oooo#",
    ".........##ooooo#",
    "........##oooooo#",
    "........#ooooooo#",
    "........#########",
};

// 17 x 17
inline constexpr std::string_view kSizeNESW[] = {
    "........#########",
    "........#ooooooo#",
    "........##oooooo#",
    ".........##ooooo#",
    "..........##oooo#",
    ".........##o#ooo#",
    "........##o###oo#",
    ".......##o##.##o#",
    "###...##o##...###",
    "#o##.##o##.......",
    "#oo###o##........",
    "#ooo#o##.........",
    "#oooo##..........",
    "#ooooo##.........",
    "#oooooo##........",
    "#ooooooo#........",
    "#########........",
};

// 9 x 21
inline constexpr std::string_view kSizeNS[] = {
    "...###...",
    "..##o##..",
    ".##ooo##.",
    "##ooooo##",
    "#ooooooo#",
    "####o####",
    "...#o#...",
    "...#o#...",
    "...#o#...",
    "...#o#...",
    "...#o#...",
    "...#o#...",
    "...#o#...",
    "...#o#...",
    "...#o#...",
    "####o####",
    "#ooooooo#",
    "##ooooo##",
    ".##ooo##.",
    "..##o##..",
    "...###...",
};

// 21 x 9
inline constexpr std::string_view kSizeWE[] = {
    "...###.........###...",
    "..##o#.........#o##..",
    ".##oo#.........#oo##.",
    "##ooo###########ooo##",
    "#ooooooooooooooooooo#",
    "##ooo###########ooo##",
    ".##oo#.........#oo##.",
    "..##o#.........#o##..",
    "...###.........###...",
};

// 23 x 23
inline constexpr std::string_view kSizeAll[] = {
    "..........###..........",
    ".........##o##.........",
    "........##ooo##........",
    ".......##ooooo##.......",
    ".......#ooooooo#.......",
    ".......####o####.......",
    "..........#o#..........",
    "...###....#o#....###...",
    "..##o#....#o#....#o##..",
    ".##oo#....#o#....#oo##.",
    "##ooo######o######ooo##",
    "#ooooooooooooooooooooo#",
    "##ooo######o######ooo##",
    ".##oo#....#o#....#oo##.",
    "..##o#....#o#....#o##..",
    "...###....#o#....###...",
    "..........#o#..........",
    ".......####o####.......",
    ".......#ooooooo#.......",
    ".......##ooooo##.......",
    "........##ooo##........",
    ".........##o##.........",
    "..........###..........",
};

// 11 x 23
inline constexpr std::string_view kUpArrow[] = {
    "....###....",
    "...##o##...",
    "..##ooo##..",
    ".##ooooo##.",
    "##ooooooo##",
    "#ooooooooo#",
    "####ooo####",
    "...#ooo#...",
    "...#ooo#...",
    "...#ooo#...",
    "...#ooo#...",
    "...#ooo#...",
    "...#ooo#...",
    "...#ooo#...",
    "...#ooo#...",
    "...#ooo#...",
    "...#ooo#...",
    "...#ooo#...",
    "...#ooo#...",
    "...#ooo#...",
    "...#ooo#...",
    "...#ooo#...",
    "...#####...",
};

// 15 x 23
inline constexpr std::string_view kHourglass[] = {
    "###############",
    "#ooooooooooooo#",
    "###############",
    ".#ooooooooooo#.",
    ".#ooooooooooo#.",
    ".#o#########o#.",
    ".##o#######o##.",
    "..##o#####o##..",
    "...##o###o##...",
    "....##o#o##....",
    ".....##o##.....",
    "......#o#......",
    ".....##o##.....",
    "....##ooo##....",
    "...##oo#oo##...",
    "..##ooo#ooo##..",
    ".##ooo###ooo##.",
    ".#ooo#####ooo#.",
    ".#oo#######oo#.",
    ".#o#########o#.",
    "###############",
    "#ooooooooooooo#",
    "###############",
};

// 9 x 11
inline constexpr std::string_view kSmallHourglass[] = {
    "#########",
    "#ooooooo#",
    "#########",
    ".#o###o#.",
    "..#o#o#..",
    "...#o#...",
    "..#ooo#..",
    ".#oo#oo#.",
    "#########",
    "#ooooooo#",
    "#########",
};

// 17 x 17
inline constexpr std::string_view kNoSign[] = {
    "......#####......",
    "....###ooo###....",
    "..###ooooooo###..",
    "..#ooooooooooo#..",
    ".##ooo#####ooo##.",
    ".#ooooo##.##ooo#.",
    "##oo#ooo##.##oo##",
    "#ooo##ooo##.#ooo#",
    "#ooo###ooo###ooo#",
    "#ooo#.##ooo##ooo#",
    "##oo##.##ooo#oo##",
    ".#ooo##.##ooooo#.",
    ".##ooo#####ooo##.",
    "..#ooooooooooo#..",
    "..###ooooooo###..",
    "....###ooo###....",
    "......#####......",
};

// 17 x 19
inline constexpr std::string_view kHand[] = {
    ".....##..........",
    "....#oo#.........",
    "....#oo#.........",
    "....#oo#.........",
    "....#oo#.........",
    "....#oo###.......",
    "....#oo#oo###....",
    "....#oo#oo#oo##..",
    ".##.#oo#oo#oo#o#.",
    "#oo##oo#oo#oo#oo#",
    "#ooo#ooooooooooo#",
    ".#oo#ooooooooooo#",
    "..#ooooooooooooo#",
    "..#ooooooooooooo#",
    "...#ooooooooooo#.",
    "...#ooooooooooo#.",
    "....#ooooooooo#..",
    "....#ooooooooo#..",
    "....###########..",
};

// 9 x 11
inline constexpr std::string_view kQuestion[] = {
    "..#####..",
    ".#ooooo#.",
    "#oo###oo#",
    "#oo#.#oo#",
    ".##.#oo#.",
    "...#oo#..",
    "...#oo#..",
    "....##...",
    "...#oo#..",
    "...#oo#..",
    "....##...",
};

// 9 x 7
inline constexpr std::string_view kDocument[] = {
    "#########",
    "#ooooooo#",
    "#ooooooo#",
    "#ooooooo#",
    "#ooooooo#",
    "#ooooooo#",
    "#########",
};

// 23 x 15
inline constexpr std::string_view kHSplit[] = {
    ".........#####.........",
    ".........#o#o#.........",
    ".........#o#o#.........",
    "...###...#o#o#...###...",
    "..##o#...#o#o#...#o##..",
    ".##oo#...#o#o#...#oo##.",
    "##ooo#####o#o#####ooo##",
    "#oooooooooo#oooooooooo#",
    "##ooo#####o#o#####ooo##",
    ".##oo#...#o#o#...#oo##.",
    "..##o#...#o#o#...#o##..",
    "...###...#o#o#...###...",
    ".........#o#o#.........",
    ".........#o#o#.........",
    ".........#####.........",
};

// 15 x 23
inline constexpr std::string_view kVSplit[] = {
    "......###......",
    ".....##o##.....",
    "....##ooo##....",
    "...##ooooo##...",
    "...#ooooooo#...",
    "...####o####...",
    "......#o#......",
    "......#o#......",
    "......#o#......",
    "#######o#######",
    "#ooooooooooooo#",
    "###############",
    "#ooooooooooooo#",
    "#######o#######",
    "......#o#......",
    "......#o#......",
    "......#o#......",
    "...####o####...",
    "...#ooooooo#...",
    "...##ooooo##...",
    "....##ooo##....",
    ".....##o##.....",
    "......###......",
};

// 15 x 7
inline constexpr std::string_view kSql[] = {
    "#####.###.###..",
    "#ooo###o###o#..",
    "#o####o#o##o#..",
    "#ooo##o#o##o#..",
    "###o##o#o##o###",
    "#ooo###oo##ooo#",
    "#####.#########",
};

// A piece is a rectangle of legend characters.
template <std::size_t Rows>
constexpr bool IsWellFormed(const std::string_view (&rows)[Rows]) {
  // Row 0 sets the width that the other rows must match; it exists because an array cannot have
  // zero elements. Rows is deduced from the array's type, so the asserts below can run the whole
  // check at compile time.
  for (std::string_view row : rows) {
    // Paint goes by each line's own length, so an uneven row would draw without complaint: drop
    // the first character of a 12-character kArrow row and the rest moves one pixel left. The
    // limit of 32 is the image's width, one bit per column in a 32-bit mask row. Exactly 32
    // passes, but such a piece fits only at x = 0.
    if (row.size() != rows[0].size() || row.size() > 32) return false;
    // Paint tests for '.', 'o' and '^' and draws whatever else it meets as black, so a slip such
    // as 'O' or a space would become a black pixel. A new legend character has to be added both
    // here and in Paint.
    for (char c : row)
      if (c != '.' && c != '#' && c != 'o' && c != '^') return false;
  }
  // Paint skips rows below the image, so a taller piece would lose its bottom unnoticed. Only the
  // piece's own size is checked, not where it is placed: kNoSign, 17 high, reaches row 28 from y =
  // 12, but from y = 16 it would lose its last row.
  return Rows <= 32;
}

// A piece is checked only if an assert names it, so a new one must be added by hand. The sizes in
// the comments above the pieces are not compared with the art, yet RecipeFor depends on them:
// kCross is 23 wide and sits at x = 4, so its middle column 11 lands on the hot spot at 15.
// kIBeam's 16 rows have no middle one; placed at y = 7, its row 8 meets the hot spot.
static_assert(IsWellFormed(kArrow) && IsWellFormed(kCross) && IsWellFormed(kIBeam));
// The two diagonal arrows are left-to-right mirror images, so an edit to one calls for the
// mirrored edit in the other. At (7, 7) their middle, row and column 8, lands on (15, 15).
static_assert(IsWellFormed(kSizeNWSE) && IsWellFormed(kSizeNESW) && IsWellFormed(kSizeNS));
// kSizeWE is kSizeNS with rows and columns exchanged, and so are their offsets, (5, 11) against
// (11, 5). kUpArrow is centred only across, 10 + 5 = 15; its hot spot is the tip in row 0, so
// moving the piece down means moving the hot spot too.
static_assert(IsWellFormed(kSizeWE) && IsWellFormed(kSizeAll) && IsWellFormed(kUpArrow));
// kHourglass serves two shapes. Its neck is at column 7, row 11: Wait's offset of (8, 4) brings
// that to (15, 15), while SqlWait leaves the piece in the corner and uses (7, 11) as the hot spot.
static_assert(IsWellFormed(kHourglass) && IsWellFormed(kSmallHourglass) && IsWellFormed(kNoSign));
// kHand's hot spot (5, 0) is the left of the two black pixels at the fingertip, so a row or column
// added before it would shift the picture off the hot spot. kDocument has no transparent
// character, so in MultiDrag one copy fully hides what it overlaps.
static_assert(IsWellFormed(kHand) && IsWellFormed(kQuestion) && IsWellFormed(kDocument));
// kVSplit is kHSplit with rows and columns exchanged. kSql is 15 wide and starts at x = 16 in
// SqlWait, so it ends at column 30, just inside the image.
static_assert(IsWellFormed(kHSplit) && IsWellFormed(kVSplit) && IsWellFormed(kSql));

}  // namespace win32::cursor_art
