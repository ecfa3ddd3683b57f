// The display's refresh rate, read from RandR.
#include "host/display_rate.h"

#include <gtest/gtest.h>

#include "x_session.h"

namespace {

TEST(DisplayRefreshRate, NothingWithoutADisplay) {
  EXPECT_EQ(host::DisplayRefreshRate(":duopanel-no-such-display"), std::nullopt);
}

// Xvfb answers RandR but reports a rate of 0, which must come back as
// nothing (the caller's default) rather than as a rate of 0; a server that
// does report one gives a plausible figure. Asking twice opens and closes the
// connection cleanly both times.
TEST(DisplayRefreshRate, ReadsTheRateOfARealServer) {
  duopanel::test::PrivateXServer server("640x480x24");
  if (!server.Running()) GTEST_SKIP() << server.Problem();
  const std::optional<int> rate = host::DisplayRefreshRate(server.Display().c_str());
  if (rate) {
    EXPECT_GE(*rate, 1);
    EXPECT_LE(*rate, 1000);
  }
  EXPECT_EQ(host::DisplayRefreshRate(server.Display().c_str()), rate);
}

}  // namespace
