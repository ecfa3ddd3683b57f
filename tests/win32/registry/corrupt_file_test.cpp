// A value file that does not parse is an error that is reported and leaves
// the file exactly as it was.
#include "registry_fixture.h"

#include <win32/debug.h>

namespace registry_test {
namespace {

// `text` is what follows the header line in the value file. `label` becomes part of the test's
// name, so it must be unique and made of letters and digits.
struct CorruptCase {
  const char* label;
  const char* text;
};

// Each entry breaks one rule of the format. Several are near misses: DwordTooLong has nine hex
// digits where eight are allowed, HexOddDigit gives a byte as one digit, and DuplicateName repeats
// a name that differs only in case.
const CorruptCase kCorruptCases[] = {
    {"Garbage", "this is not a value file\n"},
    {"UnquotedName", "Port=dword:00000001\n"},
    {"MissingEquals", "\"Port\" dword:00000001\n"},
    {"UnterminatedString", "\"Glasses\"=\"NURA\n"},
    {"UnknownEscape", "\"Glasses\"=\"a\\nb\"\n"},
    {"TextAfterString", "\"Glasses\"=\"a\" b\n"},
    {"DwordTooLong", "\"Port\"=dword:000000001\n"},
    {"DwordNotHex", "\"Port\"=dword:0000000g\n"},
    {"DwordEmpty", "\"Port\"=dword:\n"},
    {"HexOddDigit", "\"Blob\"=hex:0,01\n"},
    {"HexTrailingComma", "\"Blob\"=hex:01,\n"},
    {"HexContinuationAtEnd", "\"Blob\"=hex:01,\\\n"},
    {"HexBadType", "\"Blob\"=hex(zz):01\n"},
    {"DuplicateName", "\"Port\"=dword:00000001\n\"PORT\"=dword:00000002\n"},
    {"EmptyQuotedName", "\"\"=dword:00000001\n"},
    {"SectionHeader", "[HKEY_CURRENT_USER\\Software]\n\"Port\"=dword:00000001\n"},
    {"DeleteMarker", "\"Port\"=-\n"},
    {"HeaderInTheMiddle", "\"Port\"=dword:00000001\nWindows Registry Editor Version 5.00\n"},
};

// Uses WithParamInterface because RegistryTest already brings in ::testing::Test; TestWithParam
// would add it a second time.
class CorruptFile : public RegistryTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptFile, IsAnErrorAndStaysAsItWas) {
  const std::string text = std::string("Windows Registry Editor Version 5.00\n\n") + GetParam().text;
  WriteFile(ValueFile(), text);
  // Emptied first, so the report examined at the end comes from the calls below.
  win32::ClearDebugOutput();

  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(key_, "Port", nullptr, nullptr, nullptr, &size), ERROR_REGISTRY_CORRUPT);
  const DWORD one = 1;
  // Even setting an unrelated value must fail. If the call wrote a fresh file instead, the user's
  // damaged but perhaps repairable text would be lost.
  EXPECT_EQ(RegSetValueExA(key_, "Other", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            ERROR_REGISTRY_CORRUPT);
  EXPECT_EQ(RegDeleteValueA(key_, "Port"), ERROR_REGISTRY_CORRUPT);
  char name[32];
  DWORD nameSize = sizeof name;
  EXPECT_EQ(RegEnumValueA(key_, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_REGISTRY_CORRUPT);

  // Compared as a whole after a query, a set, a delete and an enumeration, so none of the four may
  // have rewritten the file.
  EXPECT_EQ(ReadFile(ValueFile()), text);
  const std::string report = win32::DebugOutputText();
  EXPECT_NE(report.find(ValueFile().string()), std::string::npos) << report;
  EXPECT_NE(report.find("corrupt"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Registry, CorruptFile, ::testing::ValuesIn(kCorruptCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(RegistryTest, ReportNamesTheFaultyLine) {
  WriteFile(ValueFile(), "Windows Registry Editor Version 5.00\n\n\"Port\"=dword:00000001\n\"Mode\"=word:1\n");
  win32::ClearDebugOutput();
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(key_, "Port", nullptr, nullptr, nullptr, &size), ERROR_REGISTRY_CORRUPT);
  EXPECT_NE(win32::DebugOutputText().find(".values.reg:4:"), std::string::npos) << win32::DebugOutputText();
}

TEST_F(RegistryTest, CommentsBlankLinesAndContinuationsAreAccepted) {
  WriteFile(ValueFile(),
            "; written by hand\n\n\"Blob\"=hex:01,02,\\\n    03,04\n\n; done\n\"Port\"=dword:1\n");
  // The backslash at the line end joins the indented next line, so the value has four bytes. The
  // file has no header line, and that is accepted as well.
  EXPECT_EQ(Query(key_, "Blob").second, Bytes({1, 2, 3, 4}));
  // A dword may have fewer than eight digits; 1 is stored as four bytes, lowest first.
  EXPECT_EQ(Query(key_, "Port").second, Bytes({1, 0, 0, 0}));
}

TEST_F(RegistryTest, AFileTooLargeToBeOursIsRefused) {
  // The text is well formed apart from its length, so only its size, just over 65 MiB (68,157,440
  // characters), can cause the refusal. The space is reserved up front to avoid repeated copying
  // while it grows.
  std::string text = "\"Blob\"=hex:00";
  text.reserve(70 << 20);
  while (text.size() < (65u << 20)) text += ",00";
  text += "\n";
  WriteFile(ValueFile(), text);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(key_, "Blob", nullptr, nullptr, nullptr, &size), ERROR_REGISTRY_CORRUPT);
  EXPECT_EQ(std::filesystem::file_size(ValueFile()), text.size());
}

}  // namespace
}  // namespace registry_test
