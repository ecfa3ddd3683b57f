// The adapter's settings.
#include <ddraw/display_adapter.h>

#include <gtest/gtest.h>

namespace {

// Checks how a size setting is parsed and how overridden adapter capabilities give way to the
// settings again. An empty optional stands for text that must be refused.
struct SizeCase {
  const char* text;
  std::optional<std::uint64_t> bytes;
};

class ByteSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ByteSizes, Parse) { EXPECT_EQ(ddraw::ParseByteSize(GetParam().text), GetParam().bytes); }

// Suffixes are powers of two, so 64M is 64 * 2^20. Zero is refused like malformed text. The last
// case is 2^54 with a G, or 2^84, which overflows 64 bits only in the multiplication.
INSTANTIATE_TEST_SUITE_P(All, ByteSizes,
                         ::testing::Values(SizeCase{"67108864", 67108864}, SizeCase{"64M", 64ull << 20},
                                           SizeCase{"512k", 512ull << 10}, SizeCase{"2G", 2ull << 30},
                                           SizeCase{"0", std::nullopt}, SizeCase{"", std::nullopt},
                                           SizeCase{"64MB", std::nullopt}, SizeCase{"-5", std::nullopt},
                                           SizeCase{"12x", std::nullopt}, SizeCase{" 64M", std::nullopt},
                                           SizeCase{"99999999999999999999", std::nullopt},
                                           SizeCase{"18014398509481984G", std::nullopt}));

TEST(Adapter, OverridesLastUntilTheSettingsAreUsedAgain) {
  const ddraw::AdapterCapabilities fromSettings = ddraw::AdapterCapabilitiesFromSettings();
  // Inverting overlays makes the override differ from the settings even if those give 1234 bytes.
  ddraw::OverrideAdapterCapabilities({1234, !fromSettings.overlays});
  EXPECT_EQ(ddraw::CurrentAdapterCapabilities().videoMemoryBytes, 1234u);
  // The override is shared state, so this also restores it for later tests.
  ddraw::UseAdapterCapabilitiesFromSettings();
  EXPECT_EQ(ddraw::CurrentAdapterCapabilities(), fromSettings);
}

}  // namespace
