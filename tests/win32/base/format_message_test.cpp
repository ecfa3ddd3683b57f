/*
 * Checks FormatMessageA with system texts and with caller-supplied templates, along with the
 * LocalAlloc and LocalFree pair that its allocated buffers depend on. SystemText runs the
 * allocate, copy and free cycle for the table of codes, and the remaining tests mostly format into
 * a buffer on the stack. Failures are checked by a zero result together with GetLastError.
 */
#include <win32/error.h>
#include <win32/format_message.h>
#include <win32/local_memory.h>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr DWORD kDefaultLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);

// The system text of `code` through an allocated buffer, freed again.
std::string SystemText(DWORD code, DWORD extraFlags = 0) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is the address of this pointer, hence
  // the cast of &text below. The function stores the new block here, and the caller must release
  // it with LocalFree.
  LPSTR text = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | extraFlags, nullptr, code,
                     kDefaultLanguage, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  // This text matches no expected message, so a failed call shows up as a mismatch in the calling
  // test.
  if (length == 0 || text == nullptr) return "<failed>";
  std::string result(text, length);
  EXPECT_EQ(LocalFree(text), nullptr);
  return result;
}

struct SystemMessageCase {
  DWORD code;
  const char* text;
};

class SystemMessageTest : public ::testing::TestWithParam<SystemMessageCase> {};

TEST_P(SystemMessageTest, MatchesTheSystemText) { EXPECT_EQ(SystemText(GetParam().code), GetParam().text); }

// Expected texts include the final line break. A code without a text gets a fallback that names it
// in decimal and in eight hexadecimal digits: 123456 is 0x0001E240.
INSTANTIATE_TEST_SUITE_P(
    CommonCodes, SystemMessageTest,
    ::testing::Values(SystemMessageCase{0, "The operation completed successfully.\r\n"},
                      SystemMessageCase{2, "The system cannot find the file specified.\r\n"},
                      SystemMessageCase{3, "The system cannot find the path specified.\r\n"},
                      SystemMessageCase{5, "Access is denied.\r\n"},
                      SystemMessageCase{6, "The handle is invalid.\r\n"},
                      SystemMessageCase{8, "Not enough memory resources are available to process this command.\r\n"},
                      SystemMessageCase{87, "The parameter is incorrect.\r\n"},
                      SystemMessageCase{126, "The specified module could not be found.\r\n"},
                      SystemMessageCase{183, "Cannot create a file when that file already exists.\r\n"},
                      SystemMessageCase{1400, "Invalid window handle.\r\n"},
                      // An HRESULT wrapping a Windows code reads as that code.
                      SystemMessageCase{0x80070005, "Access is denied.\r\n"},
                      SystemMessageCase{123456, "Unknown error 123456 (0x0001E240).\r\n"}));

// The system's own helper formats with a minimum size of 100 bytes.
TEST(FormatMessage, AllocatedBufferHoldsAtLeastTheMinimumSize) {
  LPSTR text = nullptr;
  const DWORD length = FormatMessageA(0x1100, nullptr, ERROR_ACCESS_DENIED, 0x400, reinterpret_cast<LPSTR>(&text),
                                      100, nullptr);
  ASSERT_NE(text, nullptr);
  // The length counts the text and not the block: 17 characters of "Access is denied." plus \r\n
  // make 19.
  EXPECT_EQ(length, 19u);
  // Index 99 is the last byte of the 100 requested.
  text[99] = 'x';  // inside the block: AddressSanitizer would see a short one
  LocalFree(text);
}

TEST(FormatMessage, MaxWidthMaskJoinsLinesAndDropsTheFinalBreak) {
  EXPECT_EQ(SystemText(ERROR_ACCESS_DENIED, FORMAT_MESSAGE_MAX_WIDTH_MASK), "Access is denied.");
}

TEST(FormatMessage, AWidthWrapsWords) {
  char buffer[200];
  // The low bits of the flags carry the line width, here 12. "one two" has 7 characters and "
  // three" would make it 13, so the line breaks there; "three four" has 10, and " five" would make
  // 15. The length is 7 + 2 + 10 + 2 + 4 = 25.
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_STRING | 12, "one two three four five", 0, 0, buffer,
                                      sizeof buffer, nullptr);
  EXPECT_STREQ(buffer, "one two\r\nthree four\r\nfive");
  EXPECT_EQ(length, 25u);
}

TEST(FormatMessage, CallerBufferTooSmallFails) {
  char buffer[8];
  // Reset first, so that the code read afterwards must come from the failed call.
  SetLastError(0);
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, buffer, sizeof buffer,
                           nullptr),
            0u);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});
}

// Wraps a variable argument list as a va_list, whose address FormatMessageA expects. The size is
// passed separately because sizeof on the pointer would not give the size of the buffer.
DWORD FormatWithList(char* buffer, DWORD size, const char* message, ...) {
  va_list args;
  va_start(args, message);
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_STRING, message, 0, 0, buffer, size, &args);
  va_end(args);
  return length;
}

TEST(FormatMessage, InsertsFromAVaListInNumberOrder) {
  char buffer[200];
  // A va_list is read in sequence, so the arguments have to be fetched by insert number and not in
  // the order the text uses them: %2 comes first here and %1 appears twice. The !d! makes the
  // third an integer, and %n writes a line break.
  FormatWithList(buffer, sizeof buffer, "%2 then %1, %1 again; %3!d! items%n", "first", "second", -3);
  EXPECT_STREQ(buffer, "second then first, first again; -3 items\r\n");
}

TEST(FormatMessage, InsertsFromAnArgumentArray) {
  char buffer[200];
  // Each slot is as wide as a pointer and holds either a string address or a number. The argument
  // array flag makes the function read these slots although the parameter is declared as a va_list
  // pointer.
  const DWORD_PTR values[] = {reinterpret_cast<DWORD_PTR>("disk"), 42, 0xAB};
  FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, "%1: %2!u! (%3!#x!)", 0, 0, buffer,
                 sizeof buffer, reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(values)));
  EXPECT_STREQ(buffer, "disk: 42 (0xab)");
}

TEST(FormatMessage, EscapesAndTheEndMark) {
  char buffer[200];
  // Here %% gives a percent sign and %. a full stop, while %0 ends the message with no line break
  // and drops what follows.
  FormatMessageA(FORMAT_MESSAGE_FROM_STRING, "100%% sure%.%0 never shown", 0, 0, buffer, sizeof buffer, nullptr);
  EXPECT_STREQ(buffer, "100% sure.");
}

TEST(FormatMessage, IgnoreInsertsCopiesThemAsTheyStand) {
  char buffer[200];
  // With inserts ignored no arguments are needed, so the null list is accepted; the next test
  // shows the same list failing without the flag.
  FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, "open %1 at %2!d!", 0, 0, buffer,
                 sizeof buffer, nullptr);
  EXPECT_STREQ(buffer, "open %1 at %2!d!");
}

TEST(FormatMessage, InsertWithoutArgumentsFails) {
  char buffer[200];
  SetLastError(0);
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_STRING, "open %1", 0, 0, buffer, sizeof buffer, nullptr), 0u);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
}

TEST(LocalMemory, ZeroInitAndZeroSizedBlocks) {
  // LPTR asks for a fixed block filled with zeros, so the returned handle can be used directly as
  // a pointer.
  auto* block = static_cast<unsigned char*>(LocalAlloc(LPTR, 64));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0);
  EXPECT_EQ(LocalFree(block), nullptr);
  // A request for zero bytes still yields a block, which has to be freed like any other.
  HLOCAL empty = LocalAlloc(LMEM_FIXED, 0);
  EXPECT_NE(empty, nullptr);
  LocalFree(empty);
  EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST(LocalMemory, MoveableBlocksAreRefused) {
  SetLastError(0);
  EXPECT_EQ(LocalAlloc(0x0002, 16), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
}

}  // namespace
