// Values come back exactly as they were written, and are stored in the
// regedit style that a person can read and edit.
#include "registry_fixture.h"

#include <cstring>

namespace registry_test {
namespace {

// One value in its two forms: the bytes passed to the registry call and the exact line expected in
// the value file. The same row drives writing, reading back and reading a hand-written file.
struct ValueCase {
  const char* label;
  const char* name;
  DWORD type;
  std::vector<BYTE> data;
  const char* fileLine;  // how the value is written in the value file
};

// Copies the double in the machine's own byte order. On a little-endian machine 1.5, which is
// 0x3FF8000000000000, gives six zero bytes, then f8, 3f.
std::vector<BYTE> DoubleBytes(double d) {
  std::vector<BYTE> bytes(sizeof d);
  std::memcpy(bytes.data(), &d, sizeof d);
  return bytes;
}

// The short notations apply only when they lose nothing. A REG_DWORD of four little-endian bytes
// becomes dword:, so FF FE 00 80 reads 8000feff, while one of two bytes falls back to hex(4). Text
// is quoted only if it ends in a NUL and has no line break; otherwise it is hex(1). Quotes and
// backslashes are escaped in names and text alike, and the empty name is written as @.
const ValueCase kValueCases[] = {
    {"Dword", "Port", REG_DWORD, Bytes({0x02, 0, 0, 0}), "\"Port\"=dword:00000002"},
    {"DwordAllBits", "Mask", REG_DWORD, Bytes({0xFF, 0xFE, 0x00, 0x80}), "\"Mask\"=dword:8000feff"},
    {"Text", "Glasses", REG_SZ, TextBytes("NURA Glasses"), "\"Glasses\"=\"NURA Glasses\""},
    {"TextEscapes", "Path", REG_SZ, TextBytes("C:\\a \"b\""), "\"Path\"=\"C:\\\\a \\\"b\\\"\""},
    {"EmptyText", "Video", REG_SZ, TextBytes(""), "\"Video\"=\"\""},
    {"TextWithLineBreak", "Note", REG_SZ, TextBytes("a\nb"), "\"Note\"=hex(1):61,0a,62,00"},
    {"TextWithoutNul", "Raw", REG_SZ, Bytes({'h', 'i'}), "\"Raw\"=hex(1):68,69"},
    {"Binary", "Blob", REG_BINARY, Bytes({0x01, 0x02, 0xAB}), "\"Blob\"=hex:01,02,ab"},
    {"EmptyBinary", "Nothing", REG_BINARY, {}, "\"Nothing\"=hex:"},
    {"Double", "DriverVersion", REG_BINARY, DoubleBytes(1.5), "\"DriverVersion\"=hex:00,00,00,00,00,00,f8,3f"},
    {"Qword", "Big", REG_QWORD, Bytes({1, 2, 3, 4, 5, 6, 7, 8}), "\"Big\"=hex(b):01,02,03,04,05,06,07,08"},
    {"MultiText", "List", REG_MULTI_SZ, Bytes({'a', 0, 'b', 0, 0}), "\"List\"=hex(7):61,00,62,00,00"},
    {"ShortDword", "Odd", REG_DWORD, Bytes({7, 0}), "\"Odd\"=hex(4):07,00"},
    {"DefaultValue", "", REG_SZ, TextBytes("default"), "@=\"default\""},
    {"NameWithQuotes", "say \"hi\"", REG_DWORD, Bytes({1, 0, 0, 0}), "\"say \\\"hi\\\"\"=dword:00000001"},
};

class ValueRoundTrip : public RegistryTest, public ::testing::WithParamInterface<ValueCase> {};

// Writing through key_ and reading through a separately opened handle shows that the value belongs
// to the key and not to the handle that set it.
TEST_P(ValueRoundTrip, ReadsBackWhatWasWrittenThroughAnotherHandle) {
  const ValueCase& c = GetParam();
  SetValue(key_, c.name, c.type, c.data);
  HKEY reader = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath().c_str(), 0, KEY_READ, &reader), ERROR_SUCCESS);
  const auto [type, data] = Query(reader, c.name);
  EXPECT_EQ(type, c.type);
  EXPECT_EQ(data, c.data);
  // This handle was opened directly and is not in the fixture's list, so the test closes it
  // itself.
  RegCloseKey(reader);
}

TEST_P(ValueRoundTrip, IsStoredInRegeditStyle) {
  const ValueCase& c = GetParam();
  SetValue(key_, c.name, c.type, c.data);
  // Compares the whole file, so a stray extra line or a different line ending fails too. Written
  // files use plain line feeds.
  EXPECT_EQ(ReadFile(ValueFile()),
            std::string("Windows Registry Editor Version 5.00\n\n") + c.fileLine + "\n");
}

// Uses carriage return plus line feed, unlike the files the registry writes, so both endings must
// parse. SetUp opened key_ before this file existed, so the query has to pick up a change made on
// disk behind an open handle.
TEST_P(ValueRoundTrip, IsReadFromAHandWrittenFile) {
  const ValueCase& c = GetParam();
  WriteFile(ValueFile(), std::string("Windows Registry Editor Version 5.00\r\n\r\n") + c.fileLine + "\r\n");
  const auto [type, data] = Query(key_, c.name);
  EXPECT_EQ(type, c.type);
  EXPECT_EQ(data, c.data);
}

// The label becomes part of the test name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(EveryType, ValueRoundTrip, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.label); });

class Values : public RegistryTest {};

TEST_F(Values, LongBinaryIsWrappedAndReadBack) {
  std::vector<BYTE> data(300);
  // Multiplying by 7 modulo 256 runs through all 256 byte values before repeating, so 300 bytes
  // cover each value at least once.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 7);
  SetValue(key_, "Long", REG_BINARY, data);
  const std::string text = ReadFile(ValueFile());
  // A wrapped line ends in a comma and a backslash, and the next one starts with two spaces.
  EXPECT_NE(text.find(",\\\n  "), std::string::npos);
  EXPECT_EQ(Query(key_, "Long").second, data);
}

// "NURA" with its NUL is 5 bytes. That size must be reported both when no buffer is given and when
// a 3-byte buffer is too small, so a caller can allocate and retry.
TEST_F(Values, SizeQueryAndTooSmallBuffer) {
  SetValue(key_, "Glasses", REG_SZ, TextBytes("NURA"));
  DWORD type = 0;
  DWORD size = 0;
  ASSERT_EQ(RegQueryValueExA(key_, "Glasses", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 5u);

  BYTE small[3] = {9, 9, 9};
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(key_, "Glasses", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);

  BYTE exact[5] = {};
  // size is both input and output, so it is set to the buffer's capacity again before each call.
  size = sizeof exact;
  ASSERT_EQ(RegQueryValueExA(key_, "Glasses", nullptr, nullptr, exact, &size), ERROR_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(exact), "NURA");

  // A buffer without a size pointer is refused, since its capacity would be unknown.
  EXPECT_EQ(RegQueryValueExA(key_, "Glasses", nullptr, nullptr, exact, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(Values, MissingValueIsNotFound) {
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(key_, "Absent", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueA(key_, "Absent"), ERROR_FILE_NOT_FOUND);
}

// The second write differs only in case, so it must replace the first value and not add a line.
// The file keeps the spelling RefreshRate with the new number, 120, which is 78 in hexadecimal.
TEST_F(Values, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  SetDword(key_, "RefreshRate", 60);
  SetDword(key_, "REFRESHRATE", 120);
  const auto [type, data] = Query(key_, "refreshrate");
  EXPECT_EQ(data, Bytes({120, 0, 0, 0}));
  EXPECT_EQ(ReadFile(ValueFile()), "Windows Registry Editor Version 5.00\n\n\"RefreshRate\"=dword:00000078\n");
}

// B is rewritten after C was added, yet stays ahead of C: replacing keeps a value's place. Its new
// value 20 is written as 14 in hexadecimal.
TEST_F(Values, ReplacingAndDeletingKeepTheOthers) {
  SetDword(key_, "A", 1);
  SetDword(key_, "B", 2);
  SetDword(key_, "C", 3);
  SetDword(key_, "B", 20);
  ASSERT_EQ(RegDeleteValueA(key_, "A"), ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(ValueFile()),
            "Windows Registry Editor Version 5.00\n\n\"B\"=dword:00000014\n\"C\"=dword:00000003\n");
}

TEST_F(Values, EnumerationFollowsTheFileOrder) {
  SetDword(key_, "First", 1);
  SetValue(key_, "Second", REG_SZ, TextBytes("two"));
  char name[16];
  DWORD nameSize = sizeof name;
  DWORD type = 0;
  BYTE data[8];
  DWORD dataSize = sizeof data;
  // The two sizes count differently: the name length 6 leaves out the NUL, while the data size 4
  // is "two" with its stored NUL.
  ASSERT_EQ(RegEnumValueA(key_, 1, name, &nameSize, nullptr, &type, data, &dataSize), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Second");
  EXPECT_EQ(nameSize, 6u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(dataSize, 4u);

  nameSize = 5;  // "First" needs 6 with its NUL
  EXPECT_EQ(RegEnumValueA(key_, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  // Restores the full capacity, so that the only reason left to fail is index 2, one past the last
  // value.
  nameSize = sizeof name;
  EXPECT_EQ(RegEnumValueA(key_, 2, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
}

// Three refusals: a line break in a name, which would split its line in the file; a null pointer
// with a non-zero size; and data one byte over 1 MiB. The closing check shows that none of them
// created the value file.
TEST_F(Values, RefusesNamesAndDataThatCannotBeStored) {
  const BYTE one = 1;
  EXPECT_EQ(RegSetValueExA(key_, "two\nlines", 0, REG_BINARY, &one, 1), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueExA(key_, "NoData", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  std::vector<BYTE> huge((1 << 20) + 1);
  EXPECT_EQ(RegSetValueExA(key_, "Huge", 0, REG_BINARY, huge.data(), static_cast<DWORD>(huge.size())),
            ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(std::filesystem::exists(ValueFile()));
}

}  // namespace
}  // namespace registry_test
