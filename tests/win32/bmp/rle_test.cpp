// Run-length encoded files: every command of RLE8 and RLE4, and the streams
// that try to write outside the bitmap or stop short.
#include "bmp_builder.h"
#include "pixel_probe.h"

#include <win32/bmp.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using Grid = std::vector<std::vector<std::uint32_t>>;

// One stream and what decoding it must give: either a grid of colour indices or, when error is
// filled in, a refusal whose message contains that text. A case with an error leaves its grid
// empty, and the grid is then not looked at.
struct RleCase {
  std::string name;
  int bitCount;  // 8: RLE8, 4: RLE4
  int width;
  int height;
  std::vector<std::uint8_t> stream;
  Grid topRowFirst;             // when it decodes
  std::string error = {};       // a part of the message when it does not
};

std::vector<std::uint8_t> RleFile(const RleCase& c) {
  bmp_test::BmpSpec spec;
  spec.width = c.width;
  spec.height = c.height;
  spec.bitCount = static_cast<std::uint16_t>(c.bitCount);
  spec.compression = c.bitCount == 8 ? BI_RLE8 : BI_RLE4;
  // The header states the stream's real length, so in a truncated case the size field agrees with
  // the shortened data and the fault lies in the commands alone.
  spec.sizeImage = static_cast<std::uint32_t>(c.stream.size());
  spec.colors = bmp_test::DistinctColors(1 << c.bitCount);
  spec.pixels = c.stream;
  return bmp_test::BuildBmp(spec);
}

// Streams are written bottom row first, as they are stored; the grids read
// top row first.
std::vector<RleCase> RleCases() {
  // A nonzero first byte is a run length; after a zero, 0 ends the line, 1 ends the bitmap, 2
  // moves right and up by the next two bytes, and 3 or more copies that many literal pixels,
  // padded to an even byte count. In Rle8DeltaSkipsPixels the first run leaves x at 1; the delta
  // 2, 1 moves to x = 3 one row up, where the 2 lands. Rows fill whole groups of 4 bytes, so at
  // width 2 an RLE8 run of 4 is accepted and one of 5 refused.
  return {
      {"Rle8RunsAndEndOfLine", 8, 4, 2, {3, 5, 1, 6, 0, 0, 2, 7, 0, 1}, {{7, 7, 0, 0}, {5, 5, 5, 6}}},
      {"Rle8AbsoluteRunWithPadding", 8, 5, 1, {0, 3, 1, 2, 3, 0, 2, 9, 0, 1}, {{1, 2, 3, 9, 9}}},
      {"Rle8AbsoluteRunEvenLength", 8, 4, 1, {0, 4, 1, 2, 3, 4, 0, 1}, {{1, 2, 3, 4}}},
      {"Rle8DeltaSkipsPixels", 8, 4, 3, {1, 1, 0, 2, 2, 1, 1, 2, 0, 1}, {{0, 0, 0, 0}, {0, 0, 0, 2}, {1, 0, 0, 0}}},
      {"Rle8EarlyEndLeavesZeros", 8, 3, 2, {2, 9, 0, 1}, {{0, 0, 0}, {9, 9, 0}}},
      {"Rle8LastRowEndedWithoutEndMark", 8, 2, 1, {2, 1, 0, 0}, {{1, 1}}},
      {"Rle8DeltaToTheRightEdge", 8, 3, 1, {1, 4, 0, 2, 2, 0, 0, 1}, {{4, 0, 0}}},
      {"Rle4AlternatingRun", 4, 5, 1, {5, 0x12, 0, 1}, {{1, 2, 1, 2, 1}}},
      {"Rle4AbsoluteRunTwoBytes", 4, 3, 1, {0, 3, 0x34, 0x50, 0, 1}, {{3, 4, 5}}},
      {"Rle4AbsoluteRunWithPadding", 4, 6, 1, {0, 5, 0x12, 0x34, 0x50, 0, 1, 0xF0, 0, 1}, {{1, 2, 3, 4, 5, 15}}},
      {"Rle4DeltaThenRun", 4, 4, 2, {0, 2, 1, 1, 2, 0xAB, 0, 1}, {{0, 10, 11, 0}, {0, 0, 0, 0}}},
      {"Rle4RunsStartingOnOddPixels", 4, 3, 1, {1, 0x70, 2, 0x12, 0, 1}, {{7, 1, 2}}},

      // A row's padding may take pixels, which are dropped; nothing may go past it.
      {"Rle8RunIntoThePadding", 8, 2, 2, {4, 1, 0, 0, 1, 2, 0, 1}, {{2, 0}, {1, 1}}},
      {"Rle8AbsoluteRunIntoThePadding", 8, 3, 1, {0, 4, 1, 2, 3, 4, 0, 1}, {{1, 2, 3}}},
      {"Rle4RunIntoThePadding", 4, 3, 1, {8, 0x12, 0, 1}, {{1, 2, 1}}},
      {"RunPastThePadding", 8, 2, 1, {5, 1, 0, 1}, {}, "passes the right edge"},
      {"RunFromThePaddingPastIt", 8, 2, 1, {3, 1, 2, 1, 0, 1}, {}, "passes the right edge"},
      {"AbsoluteRunPastThePadding", 8, 2, 1, {0, 5, 1, 2, 3, 4, 5, 0, 0, 1}, {}, "passes the right edge"},
      {"Rle4RunPastThePadding", 4, 3, 1, {9, 0x11, 0, 1}, {}, "passes the right edge"},
      {"DeltaAboveTheTop", 8, 2, 2, {0, 2, 0, 2, 0, 1}, {}, "leaves the bitmap"},
      {"DeltaPastTheRightEdge", 8, 2, 2, {0, 2, 3, 0, 0, 1}, {}, "leaves the bitmap"},
      {"RunAfterTheLastRow", 8, 1, 1, {1, 1, 0, 0, 1, 1, 0, 1}, {}, "follows the last row"},
      {"EndOfLinePastTheLastRow", 8, 1, 1, {0, 0, 0, 0, 0, 1}, {}, "past the last row"},
      {"TruncatedAbsoluteRun", 8, 8, 1, {0, 5, 1, 2}, {}, "ends inside an absolute run"},
      {"TruncatedAbsoluteRunPadding", 8, 8, 1, {0, 3, 1, 2, 3}, {}, "ends inside an absolute run"},
      {"TruncatedDelta", 8, 4, 4, {0, 2, 1}, {}, "ends inside a delta"},
      {"NoEndOfBitmap", 8, 2, 2, {1, 1}, {}, "without an end-of-bitmap"},
      {"OddTrailingByte", 8, 2, 2, {1, 1, 0}, {}, "without an end-of-bitmap"},
  };
}

class RleDecode : public testing::TestWithParam<RleCase> {};

TEST_P(RleDecode, DecodesOrNamesTheFault) {
  const RleCase& c = GetParam();
  auto image = win32::DecodeBmp(RleFile(c));
  if (!c.error.empty()) {
    // ASSERT, not EXPECT: error() is read next and has a meaning only when decoding failed.
    ASSERT_FALSE(image.ok());
    EXPECT_NE(image.error().find(c.error), std::string::npos) << image.error();
    return;
  }
  ASSERT_TRUE(image.ok()) << image.error();
  // The result stays indexed, so the grid below compares colour indices and not colours.
  EXPECT_EQ(image->pixels->format, win32::PixelFormat::Indexed(c.bitCount));
  EXPECT_EQ(image->info.compression, static_cast<std::uint32_t>(c.bitCount == 8 ? BI_RLE8 : BI_RLE4));
  EXPECT_EQ(bmp_test::PixelGrid(*image->pixels), c.topRowFirst);
  EXPECT_EQ(image->pixels->colorTable.size(), std::size_t{1} << c.bitCount);
}

INSTANTIATE_TEST_SUITE_P(Bmp, RleDecode, testing::ValuesIn(RleCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
