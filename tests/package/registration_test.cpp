// Register as a form designer sees it: the palette page of the control, the
// editors of the property objects, and what the class-property editor shows.
#include "run_program.h"

#include <package/registration.h>

#include <control/stereo_control.h>
#include <properties/d3_fog.h>

#include <gtest/gtest.h>
#include <scratch_dir.h>
#include <vcl/designer.h>
#include <win32/module.h>
#include <win32/resource.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class Registration : public ::testing::Test {
 protected:
  void SetUp() override {
    designer::ClearPalette();
    duopanel::Panel3d::Register();
  }
  void TearDown() override { designer::ClearPalette(); }
};

TEST_F(Registration, PutsTheControlOnTheSamplesPage) {
  EXPECT_EQ(designer::PalettePages(), std::vector<AnsiString>{"Samples"});
  const auto components = designer::PaletteComponents("Samples");
  ASSERT_EQ(components.size(), 1u);
  EXPECT_EQ(components[0].Name, "TStereoControl");
  EXPECT_EQ(designer::PageOf("TStereoControl"), "Samples");

  // A designer makes the control from the palette and puts it in design mode.
  std::unique_ptr<TComponent> made(components[0].Create(nullptr));
  auto* control = dynamic_cast<TStereoControl*>(made.get());
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->ClassName(), "TStereoControl");
}

// The palette's picture of the component is the package's own resource,
// there as soon as the package is loaded.
TEST_F(Registration, ThePackageCarriesTheComponentsPicture) {
  const HMODULE package = GetModuleHandleA("duopanel");
  ASSERT_NE(package, nullptr);
  EXPECT_NE(FindResourceA(package, "TD3PANEL", RT_BITMAP), nullptr);
}

TEST_F(Registration, RegisteringTwiceKeepsOneEntryOnThePage) {
  duopanel::Panel3d::Register();
  EXPECT_EQ(designer::PaletteComponents("Samples").size(), 1u);
}

TEST_F(Registration, TheThreePropertyObjectsGetTheClassPropertyEditor) {
  for (const char* type : {"TD3Fog", "TD3Engine", "TD3CommonLight"}) {
    // On any component and under any name.
    for (const char* component : {"TStereoControl", "TSomeOtherControl"}) {
      const TPropertyEditorClass* editor = designer::FindPropertyEditor(type, component, "AnyName");
      ASSERT_NE(editor, nullptr) << type << " on " << component;
      EXPECT_EQ(editor->Name, "TClassProperty");
    }
  }
  EXPECT_EQ(designer::FindPropertyEditor("TD3CameraProp", "TStereoControl", "Camera"), nullptr);
  EXPECT_EQ(designer::FindPropertyEditor("TD3Vector", "TStereoControl", "Position"), nullptr);
  ASSERT_EQ(designer::PropertyEditors().size(), 3u);
  for (const TPropertyEditorEntry& entry : designer::PropertyEditors()) {
    EXPECT_TRUE(entry.ComponentClass.empty());
    EXPECT_TRUE(entry.PropertyName.empty());
  }
}

TEST_F(Registration, TheClassPropertyShowsTheObjectsPublishedProperties) {
  TD3Fog fog(nullptr);
  const TPropertyEditorClass* editor = designer::FindPropertyEditor("TD3Fog", "TStereoControl", "Fog");
  ASSERT_NE(editor, nullptr);
  std::vector<std::string> names;
  for (const TPropInfo* property : editor->SubProperties(&fog)) names.push_back(property->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Enabled", "Color", "Front", "Back"}));
}

}  // namespace

namespace {

// The designer tool reads the same palette from the loaded package.
TEST(PaletteTool, PrintsThePageTheEditorsAndTheirSubProperties) {
  const auto run = package_test::RunProgram({DUOPANEL_PALETTE_PROGRAM}, package_test::CurrentEnvironment(),
                                            duopanel::test::ScratchDir(), std::chrono::seconds(30));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const char* line : {"Package \"3D Controls\"\n", "Page \"Samples\": TStereoControl\n",
                           "Editor TClassProperty for TD3Fog (any component, any property)\n    Enabled: Boolean\n",
                           "Editor TClassProperty for TD3Engine (any component, any property)\n",
                           "Editor TClassProperty for TD3CommonLight (any component, any property)\n"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\nin\n" << run.output;
  EXPECT_EQ(run.output.find("TD3CameraProp"), std::string::npos);
}

}  // namespace
