// TRegistry over the registry: typed values, the current key, and the errors
// its readers and writers raise.
#include "vcl/registry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// A registry folder of this test program's own, chosen before the first
// registry call of the process and removed when it ends.
class TemporaryRegistry {
 public:
  TemporaryRegistry() {
    // An unset or empty DUOPANEL_TEST_TMP falls back to the system's temporary directory.
    const char* base = std::getenv("DUOPANEL_TEST_TMP");
    const std::filesystem::path parent = base && *base ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(parent);
    // mkdtemp replaces the six X characters in place, so it needs a writable string; afterwards
    // pattern holds the real path.
    std::string pattern = (parent / "vcl-registry-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    // The final argument 1 overwrites an inherited value, which would otherwise point the tests at
    // some other registry folder.
    setenv("DUOPANEL_REGISTRY", folder_.c_str(), 1);
  }
  ~TemporaryRegistry() {
    // With an error_code, remove_all reports a failed removal there instead of throwing, and an
    // exception leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

// The static is built on the first call and destroyed at program exit, so all tests of the run
// share one folder.
const TemporaryRegistry& Registry() {
  static const TemporaryRegistry registry;
  return registry;
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Called for its side effect: DUOPANEL_REGISTRY has to be set before OpenKey below touches the
    // registry.
    Registry();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Each test gets a key of its own. Names of parameterised tests contain slashes, which become
    // underscores: EveryReader/ReaderErrors with RaiseForAMissingValue/ReadInteger gives
    // Tests\EveryReader_ReaderErrors_RaiseForAMissingValue_ReadInteger.
    key_ = std::string("Tests\\") + info->test_suite_name() + "_" + info->name();
    for (char& c : key_)
      if (c == '/') c = '_';
    ASSERT_TRUE(reg_.OpenKey(key_, true));
  }
  void TearDown() override {
    // Closing comes first because key_ has no leading backslash: with a key still open, DeleteKey
    // would look for it below that key instead of below the root.
    reg_.CloseKey();
    reg_.DeleteKey(key_);
  }

  std::string key_;
  TRegistry reg_;
};

TEST_F(RegistryTest, TypedValuesRoundTrip) {
  // The zero in the middle and the 255 would expose code that stops at a null byte or mangles high
  // bytes.
  const unsigned char blob[] = {1, 2, 3, 0, 255};
  reg_.WriteInteger("PortNum", -7);
  reg_.WriteBool("Active", true);
  reg_.WriteBool("Reversed", false);
  reg_.WriteFloat("DriverVersion", 2.25);
  reg_.WriteString("Glasses", "NURA \"Duo\" C:\\x");
  reg_.WriteString("Video", "");
  reg_.WriteBinaryData("Blob", blob, sizeof blob);

  // A second object does the reading, so the values have to come from the registry and not from
  // state kept inside reg_.
  TRegistry reader;
  ASSERT_TRUE(reader.OpenKeyReadOnly(key_));
  EXPECT_EQ(reader.ReadInteger("PortNum"), -7);
  EXPECT_TRUE(reader.ReadBool("Active"));
  EXPECT_FALSE(reader.ReadBool("Reversed"));
  EXPECT_DOUBLE_EQ(reader.ReadFloat("DriverVersion"), 2.25);
  EXPECT_EQ(reader.ReadString("Glasses"), "NURA \"Duo\" C:\\x");
  EXPECT_EQ(reader.ReadString("Video"), "");
  unsigned char back[8] = {};
  // The result is the stored size, 5, and not the size of the larger buffer, 8.
  EXPECT_EQ(reader.ReadBinaryData("Blob", back, sizeof back), 5);
  EXPECT_TRUE(std::equal(blob, blob + sizeof blob, back));
  EXPECT_EQ(reader.GetDataSize("Blob"), 5);
  // A missing value gives -1 here, whereas the Read methods raise for one.
  EXPECT_EQ(reader.GetDataSize("Missing"), -1);
}

TEST_F(RegistryTest, ReadFloatTakesAnEightByteBinaryValueWrittenByAnyone) {
  const double version = 3.125;
  // Writing through the API goes round WriteFloat, so ReadFloat has to rely on the stored type and
  // size alone.
  ASSERT_EQ(RegSetValueExA(reg_.CurrentKey(), "DriverVersion", 0, REG_BINARY,
                           reinterpret_cast<const BYTE*>(&version), sizeof version),
            ERROR_SUCCESS);
  EXPECT_DOUBLE_EQ(reg_.ReadFloat("DriverVersion"), 3.125);

  // Also REG_BINARY, but four bytes long: ReadFloat must refuse it rather than widen it or read
  // past its end.
  const float single = 1.0f;
  ASSERT_EQ(RegSetValueExA(reg_.CurrentKey(), "Short", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&single),
                           sizeof single),
            ERROR_SUCCESS);
  EXPECT_THROW(reg_.ReadFloat("Short"), ERegistryException);
}

TEST_F(RegistryTest, IntegerReadersTakeDwordsStoredByHand) {
  // Unsigned this is 4294967294; read as a signed 32-bit number it is 4294967294 - 4294967296 =
  // -2. ReadBool takes it as true although it is not 1.
  const DWORD raw = 0xFFFFFFFE;
  ASSERT_EQ(RegSetValueExA(reg_.CurrentKey(), "Delay", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&raw), 4),
            ERROR_SUCCESS);
  EXPECT_EQ(reg_.ReadInteger("Delay"), -2);
  EXPECT_TRUE(reg_.ReadBool("Delay"));
}

// Each reader, as a call that must raise for one value name.
struct Reader {
  // Used twice: as the ending of the test name and as the key WriteOtherType compares, so a
  // renamed label must be changed there too.
  const char* label;
  std::function<void(TRegistry&, const AnsiString&)> read;
};

const Reader kReaders[] = {
    {"ReadInteger", [](TRegistry& r, const AnsiString& n) { r.ReadInteger(n); }},
    {"ReadBool", [](TRegistry& r, const AnsiString& n) { r.ReadBool(n); }},
    {"ReadFloat", [](TRegistry& r, const AnsiString& n) { r.ReadFloat(n); }},
    {"ReadString", [](TRegistry& r, const AnsiString& n) { r.ReadString(n); }},
    {"ReadBinaryData",
     [](TRegistry& r, const AnsiString& n) {
       char buffer[64];
       r.ReadBinaryData(n, buffer, sizeof buffer);
     }},
};

class ReaderErrors : public RegistryTest, public ::testing::WithParamInterface<Reader> {
 protected:
  // A value of a type that this reader does not take.
  void WriteOtherType(const AnsiString& name) {
    // A string is the wrong type for each reader but ReadString, which gets an integer instead.
    // The text "1" looks like a number on purpose: the readers must not convert it.
    const std::string label = GetParam().label;
    if (label == "ReadString")
      reg_.WriteInteger(name, 1);
    else
      reg_.WriteString(name, "1");
  }
};

TEST_P(ReaderErrors, RaiseForAMissingValue) {
  // A try block stands in for EXPECT_THROW because the message is checked as well: it has to name
  // the value that was missing.
  try {
    GetParam().read(reg_, "Controller");
    FAIL() << "no exception";
  } catch (const ERegistryException& e) {
    EXPECT_NE(e.Message().find("Controller"), std::string::npos) << e.Message();
  }
}

TEST_P(ReaderErrors, RaiseForAValueOfAnotherType) {
  WriteOtherType("Chip");
  EXPECT_THROW(GetParam().read(reg_, "Chip"), ERegistryException);
}

TEST_P(ReaderErrors, RaiseWithoutAnOpenKey) {
  WriteOtherType("Sync");
  reg_.CloseKey();
  EXPECT_THROW(GetParam().read(reg_, "Sync"), ERegistryException);
}

TEST_P(ReaderErrors, RaiseForACorruptKeyAndLeaveIt) {
  // Builds the path of the file that holds this key's values. substr(6) drops the six characters
  // of "Tests\", and the rest is lowered because key folders have lower-case names on disk. The
  // cast to unsigned char is needed since tolower is undefined for negative values.
  const auto file = Registry().Folder() / "tests" / [&] {
    std::string folder = key_.substr(6);
    for (char& c : folder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folder;
  }() / ".values.reg";
  { std::ofstream(file) << "\"Mode\"=dword:zz\n"; }
  // The stream above was a temporary in its own block, so the line is flushed and closed by now.
  // Its zz is not a hexadecimal number, which makes the file unreadable as values.
  EXPECT_THROW(GetParam().read(reg_, "Mode"), ERegistryException);
  // Writing must fail too, since storing Mode would mean replacing content that could not be
  // parsed. The comparison at the end shows that the file kept its exact bytes.
  EXPECT_THROW(reg_.WriteInteger("Mode", 1), ERegistryException);
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "\"Mode\"=dword:zz\n");
}

// The label becomes the last part of each test name, so labels must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryReader, ReaderErrors, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(RegistryTest, BinaryDataThatDoesNotFitRaises) {
  const char blob[16] = {};
  reg_.WriteBinaryData("Blob", blob, sizeof blob);
  char small[8];
  // Sixteen stored bytes do not fit in eight, and the reader must raise instead of returning a
  // truncated copy.
  EXPECT_THROW(reg_.ReadBinaryData("Blob", small, sizeof small), ERegistryException);
}

TEST_F(RegistryTest, ReadOnlyKeyRaisesOnWrite) {
  reg_.WriteInteger("Mode", 1);
  TRegistry reader;
  ASSERT_TRUE(reader.OpenKeyReadOnly(key_));
  // Opening read-only limits just the key being opened; the access that the object uses for later
  // OpenKey calls stays as it was.
  EXPECT_EQ(reader.Access(), static_cast<unsigned>(KEY_ALL_ACCESS));
  EXPECT_THROW(reader.WriteInteger("Mode", 2), ERegistryException);
  EXPECT_THROW(reader.WriteString("Name", "x"), ERegistryException);
  // DeleteValue reports the refusal through its result, while the writers raise. The read that
  // follows shows that the value survived.
  EXPECT_FALSE(reader.DeleteValue("Mode"));
  EXPECT_EQ(reader.ReadInteger("Mode"), 1);
}

TEST_F(RegistryTest, AccessAppliesToKeysOpenedLater) {
  TRegistry reg(KEY_READ);
  ASSERT_TRUE(reg.OpenKey(key_, false));
  EXPECT_THROW(reg.WriteBool("Active", true), ERegistryException);
  reg.SetAccess(KEY_ALL_ACCESS);
  // The new access needs a fresh open to take effect. The leading backslash makes the path start
  // at the root; without it, key_ would be sought below the key that is already open.
  ASSERT_TRUE(reg.OpenKey("\\" + key_, false));
  EXPECT_NO_THROW(reg.WriteBool("Active", true));
}

TEST_F(RegistryTest, CurrentPathFollowsRelativeAndAbsoluteOpens) {
  EXPECT_EQ(reg_.CurrentPath(), key_);
  ASSERT_TRUE(reg_.OpenKey("SOFTWARE\\Lumadex\\Vireo Stereo Driver\\", true));
  // The trailing backslash of the opened name stays in the path, and the next relative open must
  // not add a second one before Sub.
  EXPECT_EQ(reg_.CurrentPath(), key_ + "\\SOFTWARE\\Lumadex\\Vireo Stereo Driver\\");
  ASSERT_TRUE(reg_.OpenKey("Sub", true));
  EXPECT_EQ(reg_.CurrentPath(), key_ + "\\SOFTWARE\\Lumadex\\Vireo Stereo Driver\\Sub");
  // The leading backslash selects the root as the starting point and does not appear in
  // CurrentPath.
  ASSERT_TRUE(reg_.OpenKey("\\" + key_, false));
  EXPECT_EQ(reg_.CurrentPath(), key_);

  // Key names match without regard to case: the key was created as SOFTWARE\Lumadex.
  EXPECT_TRUE(reg_.KeyExists("software\\lumadex"));
  EXPECT_TRUE(reg_.KeyExists("\\" + key_ + "\\Software"));
  EXPECT_FALSE(reg_.KeyExists("Software\\Nura"));
  // Deleted from the deepest key upwards, so each one has lost its subkeys by its turn. The names
  // are relative to key_, which is current again.
  EXPECT_TRUE(reg_.DeleteKey("Software\\Lumadex\\Vireo Stereo Driver\\Sub"));
  EXPECT_TRUE(reg_.DeleteKey("Software\\Lumadex\\Vireo Stereo Driver"));
  EXPECT_TRUE(reg_.DeleteKey("Software\\Lumadex"));
  EXPECT_TRUE(reg_.DeleteKey("Software"));
}

TEST_F(RegistryTest, FailedOpenKeepsTheCurrentKey) {
  reg_.WriteInteger("Port", 3);
  EXPECT_FALSE(reg_.OpenKey("Nura\\Duoview Desk", false));
  // Paths that climb with ".." are refused by both ways of opening, even when creation is asked
  // for.
  EXPECT_FALSE(reg_.OpenKeyReadOnly("..\\..\\escape"));
  EXPECT_FALSE(reg_.OpenKey("..\\..\\escape", true));
  EXPECT_EQ(reg_.CurrentPath(), key_);
  EXPECT_EQ(reg_.ReadInteger("Port"), 3);
  // The failed open without creation must not leave the first part of its path behind as a key.
  EXPECT_FALSE(reg_.KeyExists("Nura"));
}

TEST_F(RegistryTest, CloseKeyForgetsTheKey) {
  reg_.CloseKey();
  EXPECT_EQ(reg_.CurrentKey(), nullptr);
  EXPECT_EQ(reg_.CurrentPath(), "");
  // With no current key a query answers false, while a write raises.
  EXPECT_FALSE(reg_.ValueExists("Port"));
  EXPECT_THROW(reg_.WriteInteger("Port", 1), ERegistryException);
}

TEST_F(RegistryTest, ValueExistsAndDeleteValue) {
  reg_.WriteInteger("Port", 1);
  EXPECT_TRUE(reg_.ValueExists("Port"));
  // Value names ignore case as well, for the lookup here and for the deletion below.
  EXPECT_TRUE(reg_.ValueExists("PORT"));
  EXPECT_TRUE(reg_.DeleteValue("port"));
  EXPECT_FALSE(reg_.ValueExists("Port"));
  EXPECT_FALSE(reg_.DeleteValue("Port"));
}

TEST_F(RegistryTest, ChangingTheRootClosesTheKey) {
  reg_.SetRootKey(HKEY_CURRENT_USER);
  // Setting the root that is already in use keeps the key open; the change to a different root
  // below closes it.
  EXPECT_NE(reg_.CurrentKey(), nullptr);
  reg_.SetRootKey(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002)));
  EXPECT_EQ(reg_.CurrentKey(), nullptr);
  EXPECT_FALSE(reg_.OpenKey("Software", true));
  // TearDown deletes key_ below the current root, so the root it was created under has to be back
  // by then.
  reg_.SetRootKey(HKEY_CURRENT_USER);
}

}  // namespace
