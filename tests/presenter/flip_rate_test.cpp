// The flip-rate measurement step, with ticks the test chooses.
#include <presenter/flip_rate.h>

#include <gtest/gtest.h>

namespace {

struct RateCase {
  const char* name;
  int images;          // counted since the measurement started
  DWORD start, now;    // ticks at the start and at the step
  int frequency;       // after the step
  int imagesLeft;      // still counted after the step
  friend std::ostream& operator<<(std::ostream& os, const RateCase& c) { return os << c.name; }
};

class FlipRateTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(FlipRateTest, MeasuresFromTheCountAndTheTicks) {
  const RateCase& c = GetParam();
  std::atomic<int> count{0};
  unsigned ticks = 0;
  int frequency = -1;
  MeasureFlipRate(count, ticks, frequency, c.start);  // starts the measurement
  EXPECT_EQ(ticks, c.start);
  count = c.images;
  MeasureFlipRate(count, ticks, frequency, c.now);
  EXPECT_EQ(frequency, c.frequency);
  EXPECT_EQ(count.load(), c.imagesLeft);
  EXPECT_EQ(ticks, c.frequency == -1 ? c.start : c.now);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlipRateTest,
    ::testing::Values(RateCase{"OneHundredFiftyIn1250ms", 150, 1000, 2250, 120, 0},
                      RateCase{"ExactlyOneHundredIsNotEnough", 100, 1000, 2000, -1, 100},
                      RateCase{"OneHundredAndOne", 101, 5000, 6000, 101, 0},
                      RateCase{"TruncatesTowardZero", 101, 10, 1010 + 3, 100, 0},
                      RateCase{"AcrossTheTickWrap", 200, 0xFFFFFF00u, 0x000002E4u, 200, 0},
                      RateCase{"NoTickElapsedMeasuresNothing", 150, 700, 700, -1, 150}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
