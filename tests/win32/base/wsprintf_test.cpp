/*
 * Checks the Windows formatting functions, whose rules differ from the C library's printf. A table
 * of cases covers the conversions of wsprintfA, each compared by text and by returned length.
 * Separate tests cover the output limit, the caller-given size of wnsprintfA and the va_list form,
 * wvsprintfA. Buffers in the limit tests are filled with '#' first where a write past the end has
 * to show.
 */
#include <win32/format.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// The call is stored as a function because variadic arguments of differing types cannot be kept in
// a table. The name becomes part of the test's name, so it must be unique and made of letters and
// digits.
struct FormatCase {
  const char* name;
  std::function<int(char*)> format;
  std::string expected;
};

class WsprintfTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WsprintfTest, FormatsAsWindowsDoes) {
  char buffer[kWsprintfLimit];
  const int length = GetParam().format(buffer);
  EXPECT_EQ(std::string(buffer), GetParam().expected);
  // The returned length leaves out the terminating null.
  EXPECT_EQ(length, static_cast<int>(GetParam().expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, WsprintfTest,
    ::testing::Values(
        FormatCase{"PlainText", [](char* b) { return wsprintfA(b, "no conversions"); }, "no conversions"},
        FormatCase{"Percent", [](char* b) { return wsprintfA(b, "100%%"); }, "100%"},
        FormatCase{"Signed", [](char* b) { return wsprintfA(b, "%d %i", -42, 7); }, "-42 7"},
        FormatCase{"IntMin", [](char* b) { return wsprintfA(b, "%d", INT32_MIN); }, "-2147483648"},
        FormatCase{"Unsigned", [](char* b) { return wsprintfA(b, "%u", 0xFFFFFFFFu); }, "4294967295"},
        FormatCase{"LongIs32Bits", [](char* b) { return wsprintfA(b, "%ld %lu", -5, 0x80000000u); },
                   "-5 2147483648"},
        FormatCase{"Hex", [](char* b) { return wsprintfA(b, "%x %X %lx", 0xBEEFu, 0xBEEFu, 255u); },
                   "beef BEEF ff"},
        FormatCase{"HexPrefix", [](char* b) { return wsprintfA(b, "%#x %#X %#x", 26u, 26u, 0u); }, "0x1a 0X1A 0"},
        FormatCase{"Short", [](char* b) { return wsprintfA(b, "%hd %hu %hx", 0x18000, 0x1FFFF, 0x12345); },
                   "-32768 65535 2345"},
        FormatCase{"Int64", [](char* b) { return wsprintfA(b, "%I64d %I64x", -1234567890123LL, 0x123456789ABLL); },
                   "-1234567890123 123456789ab"},
        FormatCase{"Width", [](char* b) { return wsprintfA(b, "[%5d][%-5d][%05d]", 42, 42, 42); },
                   "[   42][42   ][00042]"},
        FormatCase{"ZeroPadAfterSign", [](char* b) { return wsprintfA(b, "[%05d]", -42); }, "[-0042]"},
        FormatCase{"ZeroPadAfterPrefix", [](char* b) { return wsprintfA(b, "[%#06x]", 255u); }, "[0x00ff]"},
        FormatCase{"NumberPrecision", [](char* b) { return wsprintfA(b, "[%.4d][%6.3u]", 7, 5u); }, "[0007][   005]"},
        FormatCase{"String", [](char* b) { return wsprintfA(b, "File = %s, Line = #%ld", "scene", 42); },
                   "File = scene, Line = #42"},
        FormatCase{"StringPrecisionCuts", [](char* b) { return wsprintfA(b, "[%.3s]", "abcdef"); }, "[abc]"},
        FormatCase{"StringWidth", [](char* b) { return wsprintfA(b, "[%6s][%-6s]", "ab", "ab"); },
                   "[    ab][ab    ]"},
        FormatCase{"NullString", [](char* b) { return wsprintfA(b, "%s", static_cast<const char*>(nullptr)); },
                   "(null)"},
        FormatCase{"Character", [](char* b) { return wsprintfA(b, "%c%c%3c", 'o', 'k', '!'); }, "ok  !"},
        FormatCase{"Pointer",
                   [](char* b) { return wsprintfA(b, "%p", reinterpret_cast<void*>(std::uintptr_t{0xABCDEF})); },
                   sizeof(void*) == 8 ? "0000000000ABCDEF" : "00ABCDEF"},
        // No floating point: the letter is copied and takes no argument.
        FormatCase{"UnknownConversion", [](char* b) { return wsprintfA(b, "%f|%d", 3); }, "f|3"},
        FormatCase{"TrailingPercent", [](char* b) { return wsprintfA(b, "abc%"); }, "abc"}),
    [](const auto& info) { return info.param.name; });

TEST(WsprintfLimit, CutsOutputAt1023Characters) {
  std::string longText(3000, 'x');
  // The 16 spare bytes let an overrun land inside the array, where it can be detected. Text and
  // terminator fill indexes 0 to 1023, so index 1024 must still hold '#'.
  char buffer[kWsprintfLimit + 16];
  std::memset(buffer, '#', sizeof buffer);
  const int length = wsprintfA(buffer, "%s%s", longText.c_str(), "tail");
  EXPECT_EQ(length, kWsprintfLimit - 1);
  EXPECT_EQ(std::strlen(buffer), std::size_t{kWsprintfLimit - 1});
  EXPECT_EQ(buffer[kWsprintfLimit], '#') << "wrote past the limit";
}

// The padding alone would be almost a billion characters, so the limit has to hold for padding as
// well as for copied text.
TEST(WsprintfLimit, HugeWidthStaysWithinTheLimit) {
  char buffer[kWsprintfLimit];
  EXPECT_EQ(wsprintfA(buffer, "%999999999d", 1), kWsprintfLimit - 1);
}

TEST(Wnsprintf, CutsToTheBufferAndTerminates) {
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  // The size counts the terminator: 8 bytes hold 7 characters, so "abcdef-12345" is cut to
  // "abcdef-". The result is the length written, not the length the full text would have had.
  EXPECT_EQ(wnsprintfA(buffer, 8, "%s-%d", "abcdef", 12345), 7);
  EXPECT_STREQ(buffer, "abcdef-");
  EXPECT_EQ(buffer[8], '#') << "wrote past the given size";
  // One byte has room for the terminator alone, which is a valid empty result of length 0. A size
  // of 0 or a null buffer has no room even for that and gives -1.
  EXPECT_EQ(wnsprintfA(buffer, 1, "%d", 5), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(wnsprintfA(buffer, 0, "%d", 5), -1);
  EXPECT_EQ(wnsprintfA(nullptr, 8, "%d", 5), -1);
  std::string huge(5000, 'z');
  // The buffer is larger than the limit and the text longer than both, so it is the limit that
  // cuts.
  char large[4096];
  EXPECT_EQ(wnsprintfA(large, sizeof large, "%s", huge.c_str()), kWsprintfLimit - 1) << "the 1024 limit still holds";
}

// wvsprintfA is the form the system's own formatting helpers call.
int FormatThrough(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The list is started and ended in this function, as C requires; wvsprintfA just reads arguments
  // from it.
  const int length = wvsprintfA(buffer, format, args);
  va_end(args);
  return length;
}

TEST(Wvsprintf, TakesItsArgumentsFromAVaList) {
  char buffer[kWsprintfLimit];
  // The second argument is a 32-bit unsigned, which is what %lu reads here.
  const int length = FormatThrough(buffer, "DD/D3D Error = %s (%lu)", "DDERR_GENERIC", 16389u);
  EXPECT_STREQ(buffer, "DD/D3D Error = DDERR_GENERIC (16389)");
  EXPECT_EQ(length, static_cast<int>(std::strlen(buffer)));
}

}  // namespace
