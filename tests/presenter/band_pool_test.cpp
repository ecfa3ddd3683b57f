// The presenter's worker pool: every band of a job runs once and whole,
// whatever the thread count, row count and band height, and the pool can
// change its thread count between jobs and run one job after another.
#include <support/band_pool.h>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

struct BandCase {
  int threads;
  int rows;
  int bandRows;
};

class BandPoolTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandPoolTest, RunsEveryBandOnceAndWhole) {
  const BandCase c = GetParam();
  BandPool pool(c.threads);
  for (int job = 0; job < 3; ++job) {
    std::vector<std::atomic<int>> rowRuns(static_cast<std::size_t>(c.rows > 0 ? c.rows : 0));
    std::atomic<int> wrongBands{0};
    pool.Run(c.rows, c.bandRows, [&](int first, int last) {
      const int height = c.bandRows < 1 ? 1 : c.bandRows;
      if (first % height != 0 || last <= first || last - first > height || last > c.rows) ++wrongBands;
      for (int row = first; row < last; ++row) ++rowRuns[static_cast<std::size_t>(row)];
    });
    EXPECT_EQ(wrongBands.load(), 0);
    for (int row = 0; row < c.rows; ++row) ASSERT_EQ(rowRuns[static_cast<std::size_t>(row)].load(), 1) << "row " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BandPoolTest,
                         ::testing::Values(BandCase{1, 37, 16}, BandCase{4, 37, 16}, BandCase{3, 1, 16},
                                           BandCase{7, 1080, 16}, BandCase{4, 5, 1}, BandCase{2, 0, 16},
                                           BandCase{4, 17, 0}, BandCase{0, 9, 4}));

TEST(BandPool, ChangesItsThreadsBetweenJobs) {
  BandPool pool(4);
  std::atomic<int> rows{0};
  for (int threads : {4, 1, 6, 6, 2}) {
    pool.SetThreads(threads);
    EXPECT_EQ(pool.Threads(), threads);
    pool.Run(100, 3, [&](int first, int last) { rows += last - first; });
  }
  EXPECT_EQ(rows.load(), 500);
  pool.SetThreads(0);
  EXPECT_EQ(pool.Threads(), 1);
}

}  // namespace
