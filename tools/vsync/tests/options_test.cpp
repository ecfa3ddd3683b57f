/*
 * Runs ParseOptions over two tables: command lines it must take, with the values expected, and
 * command lines it must refuse, with a text the error must contain. A new case is one more row in
 * either table.
 */
#include <vsync/options.h>

#include <gtest/gtest.h>

namespace {

// Rows fill these fields by position, so a change of order here must be made in each row too.
// `rate` is the final rate, after default, setting and argument have been applied.
struct Accepted {
  std::vector<std::string> arguments;
  std::optional<std::string> setting;
  double rate;
  bool both;
  std::optional<double> seconds;
  bool wait;
};

class AcceptedOptions : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedOptions, Parse) {
  const Accepted& c = GetParam();
  std::string error;
  const auto options = vsync::ParseOptions(c.arguments, c.setting, &error);
  // Fatal, because the lines below read through `options`, which is empty after a failed parse.
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->rate, c.rate);
  EXPECT_EQ(options->both, c.both);
  EXPECT_EQ(options->seconds, c.seconds);
  EXPECT_EQ(options->waitForEvents, c.wait);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, AcceptedOptions,
    ::testing::Values(Accepted{{}, std::nullopt, 120, false, std::nullopt, true},
                      Accepted{{"--rate=60"}, std::nullopt, 60, false, std::nullopt, true},
                      Accepted{{}, "144", 144, false, std::nullopt, true},
                      Accepted{{"--rate=90.5"}, "144", 90.5, false, std::nullopt, true},  // the argument wins
                      Accepted{{"--both", "--seconds=2.5"}, std::nullopt, 120, true, 2.5, true},
                      Accepted{{"--no-wait"}, std::nullopt, 120, false, std::nullopt, false}));

struct Refused {
  std::vector<std::string> arguments;
  std::optional<std::string> setting;
  const char* mentioned;  // part of the error sentence
};

class RefusedOptions : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedOptions, GiveAReadableError) {
  std::string error;
  EXPECT_FALSE(vsync::ParseOptions(GetParam().arguments, GetParam().setting, &error));
  EXPECT_NE(error.find(GetParam().mentioned), std::string::npos) << error;
}

// The rows fail at different checks: 0, -5 and -1 are read as numbers but lie out of range;
// "fast", "120hz", the empty value, 1e400 and nan are already refused by the number reader; --fast
// matches no option.
INSTANTIATE_TEST_SUITE_P(CommandLines, RefusedOptions,
                         ::testing::Values(Refused{{"--rate=0"}, std::nullopt, "--rate"},
                                           Refused{{"--rate=fast"}, std::nullopt, "fast"},
                                           Refused{{"--rate=120hz"}, std::nullopt, "120hz"},
                                           Refused{{"--rate="}, std::nullopt, "--rate"},
                                           Refused{{"--rate=1e400"}, std::nullopt, "--rate"},
                                           Refused{{}, "-5", "DUOPANEL_VSYNC_RATE"},
                                           Refused{{"--seconds=-1"}, std::nullopt, "--seconds"},
                                           Refused{{"--seconds=nan"}, std::nullopt, "--seconds"},
                                           Refused{{"--fast"}, std::nullopt, "--fast"}));

}  // namespace
