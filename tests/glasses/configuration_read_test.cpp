// Reading the driver's configuration: every value, a missing key, and keys
// that cannot be read, which must change nothing.
#include "glasses_fixture.h"

#include <vcl/registry.h>

#include <gmock/gmock.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace glasses_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Binary mode keeps the bytes as they are, so that two readings can be compared exactly. A file
// that cannot be opened gives an empty string.
std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(GlassesTest, ReadsEveryValueOfTheKey) {
  key_.WriteAll(SampleConfig(), "Vireo Model 3", "Matrox Millennium");
  TGlassesNURA link;
  EXPECT_EQ(*link.GetInfo(), SampleConfig());
  EXPECT_EQ(link.ModelName, "Vireo Model 3");
  EXPECT_EQ(link.VideoName, "Matrox Millennium");
  // The list comes from SupportedModes 0x0B: bits 0, 1 and 3 are set, and each item pairs a name
  // with its bit number.
  EXPECT_THAT(ModeItems(link.ModeList.get()), ElementsAre("Default=0", "Interlaced=1", "Page Flipping=3"));
  EXPECT_EQ(link.GetDriverVersion(), 2.25);
  EXPECT_EQ(link.GetPort(), 0x2F8);
  EXPECT_TRUE(link.GetActive());
  EXPECT_TRUE(link.GetReversed());
  EXPECT_EQ(link.GetMode(), 3);
  EXPECT_EQ(link.GetPortNum(), 2);
}

TEST_F(GlassesTest, MissingKeyReadsAsZerosWithFrequencyTest) {
  TGlassesNURA link;
  StereoConfig expected{};
  // FreqTest is the one field that is not zero when there is no key.
  expected.FreqTest = true;
  EXPECT_EQ(*link.GetInfo(), expected);
  EXPECT_EQ(link.ModelName, "NURA Glasses");
  EXPECT_EQ(link.VideoName, "");
  EXPECT_THAT(ModeItems(link.GetSupportedModes()), IsEmpty());
  EXPECT_FALSE(link.GetActive());
  EXPECT_FALSE(link.GetReversed());
  EXPECT_EQ(link.GetPortNum(), 0);
}

TEST_F(GlassesTest, KeyThatGoesAwayReadsAsZerosAndKeepsTheNames) {
  key_.WriteAll(SampleConfig(), "Model", "Video");
  TGlassesNURA link;
  key_.Remove();
  // GetActive reads the registry again, and that refresh is what zeroes the record and empties the
  // mode list checked below. The order matters, as GetInfo and ModeList are looked at afterwards.
  EXPECT_FALSE(link.GetActive());
  EXPECT_TRUE(link.GetInfo()->FreqTest);
  EXPECT_EQ(link.ModeList->Count(), 0);
  EXPECT_EQ(link.ModelName, "Model");
  EXPECT_EQ(link.VideoName, "Video");
}

TEST_F(GlassesTest, ConfiguredPathIsTheOneRead) {
  ConfigKey duoview(glasses::kDuoviewConfigKey);
  duoview.WriteAll(SampleConfig(), "Duoview", "Card");
  TGlasses::ConfigRegPath = glasses::kDuoviewConfigKey;
  TGlassesNURA link;  // finds no driver, which sets the Vireo path again
  EXPECT_EQ(link.ModelName, "NURA Glasses");
  // The path is shared by all links and the constructor has just reset it, so it must be set again
  // before the refresh.
  TGlasses::ConfigRegPath = glasses::kDuoviewConfigKey;
  link.RefreshInfo();
  EXPECT_EQ(link.ModelName, "Duoview");
  EXPECT_EQ(*link.GetInfo(), SampleConfig());
}

// One way to spoil a complete key. The error must mention both the key's path and the value in
// `named`.
struct BrokenKeyCase {
  const char* label;
  std::function<void(const ConfigKey&)> breakIt;
  const char* named;  // what the error names
};

// The cases cover wrong types, missing values and a damaged file. In the last, the whole file is
// replaced by one malformed line for Mode, yet the error names Controller.
const BrokenKeyCase kBrokenKeys[] = {
    {"ModeIsText", [](const ConfigKey& k) { k.WriteString("Mode", "3"); }, "Mode"},
    {"ActiveIsText", [](const ConfigKey& k) { k.WriteString("Active", "yes"); }, "Active"},
    {"VersionIsAnInteger", [](const ConfigKey& k) { k.WriteInteger("DriverVersion", 2); }, "DriverVersion"},
    {"VideoIsAnInteger", [](const ConfigKey& k) { k.WriteInteger("Video", 2); }, "Video"},
    {"ChipIsMissing", [](const ConfigKey& k) { k.DeleteValue("Chip"); }, "Chip"},
    {"GlassesIsMissing", [](const ConfigKey& k) { k.DeleteValue("Glasses"); }, "Glasses"},
    {"FileIsCorrupt", [](const ConfigKey& k) { std::ofstream(k.ValueFile(), std::ios::trunc) << "\"Mode\"=dword:zz\n"; },
     "Controller"},
};

class BrokenKeyTest : public GlassesTest, public ::testing::WithParamInterface<BrokenKeyCase> {};

TEST_P(BrokenKeyTest, RaisesTheRegistryErrorAndChangesNothing) {
  StereoConfig good = SampleConfig();
  key_.WriteAll(good, "Model", "Video");
  TGlassesNURA link;
  GetParam().breakIt(key_);
  // Taken after the damage, so that the later comparison shows whether the failed reads themselves
  // wrote to the file.
  const std::string fileBefore = FileText(key_.ValueFile());

  try {
    link.RefreshInfo();
    FAIL() << "no error raised";
  } catch (const ERegistryException& error) {
    EXPECT_THAT(error.Message(), HasSubstr(glasses::kVireoConfigKey));
    EXPECT_THAT(error.Message(), HasSubstr(GetParam().named));
  }
  // GetActive refreshes first and so fails again, whereas the version and the port come from the
  // last good refresh.
  EXPECT_THROW(link.GetActive(), ERegistryException);
  EXPECT_EQ(link.GetDriverVersion(), good.DriverVersion);  // no refresh, no error
  EXPECT_EQ(link.GetPort(), good.Port);
  EXPECT_EQ(link.ModelName, "Model");
  EXPECT_EQ(link.VideoName, "Video");
  // The member is read directly because GetSupportedModes would refresh and run into the broken
  // key.
  EXPECT_THAT(ModeItems(link.ModeList.get()), ElementsAre("Default=0", "Interlaced=1", "Page Flipping=3"));
  EXPECT_EQ(FileText(key_.ValueFile()), fileBefore);

  // The constructor reads the key too, and lets the error out instead of falling back to defaults.
  EXPECT_THROW(TGlassesNURA another, ERegistryException);
}

INSTANTIATE_TEST_SUITE_P(Keys, BrokenKeyTest, ::testing::ValuesIn(kBrokenKeys),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace glasses_test
