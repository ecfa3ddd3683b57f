// The property objects' published properties: their names, types and order,
// and streaming them as a form file holds them.
#include "scene_fixture.h"

#include <control/stereo_control.h>
#include <properties/d3_camera_prop.h>
#include <properties/d3_common_light.h>
#include <properties/d3_engine.h>
#include <properties/d3_fog.h>

#include <gtest/gtest.h>
#include <vcl/exceptions.h>
#include <vcl/property_stream.h>
#include <vcl/published.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using properties_test::SceneProperties;

// Joins each property into one "Name:Type" string, in the order GetPropList yields them, so a
// single vector comparison fails on a wrong name, type or position and on a missing or extra
// property.
std::vector<std::string> NamesOf(TPersistent* object) {
  std::vector<std::string> names;
  for (const TPropInfo* p : GetPropList(object)) names.push_back(p->Name + ":" + p->TypeName);
  return names;
}

// The text also serves as a way to compare two objects: the round-trip test below checks a copy by
// writing both.
std::string Written(TPersistent* object) {
  std::ostringstream out;
  WriteProperties(object, out);
  return out.str();
}

// Errors from ReadProperties pass straight through, which the bad-line test relies on.
void Read(TPersistent* object, const std::string& text) {
  std::istringstream in(text);
  ReadProperties(object, in);
}

TEST(PublishedProperties, EachClassPublishesItsPropertiesInOrder) {
  TD3Fog fog(nullptr);
  TD3CommonLight light(nullptr);
  TD3CameraProp camera(nullptr);
  TD3Engine engine(nullptr);
  EXPECT_EQ(NamesOf(&fog), (std::vector<std::string>{"Enabled:Boolean", "Color:TColor", "Front:Single",
                                                     "Back:Single"}));
  EXPECT_EQ(NamesOf(&light),
            (std::vector<std::string>{"Ambient:TColor", "Directional:TColor", "Direction:TD3Vector"}));
  EXPECT_EQ(NamesOf(&camera),
            (std::vector<std::string>{"Position:TD3Vector", "Velocity:TD3Vector", "Rotation:TD3Vector",
                                      "Direction:TD3Vector", "Up:TD3Vector", "Lens:Single", "Front:Single",
                                      "Back:Single", "ShowSky:Boolean", "ShowGround:Boolean",
                                      "DetailEnabled:Boolean"}));
  EXPECT_EQ(NamesOf(&engine), (std::vector<std::string>{"Enabled:Boolean", "Driver:DRV", "Fill:FILL",
                                                        "Dither:Boolean",
                                                        "TextureFiltering:_D3DRMTEXTUREQUALITY"}));
  // A vector property is an object with published members of its own; these supply the part after
  // the dot in streamed names such as Direction.x.
  EXPECT_EQ(NamesOf(camera.Position()), (std::vector<std::string>{"x:Single", "y:Single", "z:Single"}));
}

TEST(PropertyStreaming, FogAndLightWriteAsAFormHoldsThem) {
  TD3Fog fog(nullptr);
  fog.SetFront(10.5f);
  // Only Front was set, so the other three lines pin the constructor's defaults and show that
  // unchanged properties are written too.
  EXPECT_EQ(Written(&fog), "Enabled = False\nColor = $00808080\nFront = 10.5\nBack = 100\n");
  TD3CommonLight light(nullptr);
  // An object property gets no line of its own, just one dotted line per member.
  EXPECT_EQ(Written(&light),
            "Ambient = $00808080\nDirectional = $00C0C0C0\nDirection.x = -1\nDirection.y = -1\nDirection.z = 1\n");
}

TEST(PropertyStreaming, EveryObjectReadsBackWhatItWrote) {
  TD3Fog fog(nullptr);
  fog.SetEnabled(true);
  fog.SetColor(0x8000000F);  // a system colour keeps its top bit
  fog.SetBack(0.1f);
  TD3Fog fogCopy(nullptr);
  Read(&fogCopy, Written(&fog));
  EXPECT_EQ(Written(&fogCopy), Written(&fog));
  EXPECT_EQ(fogCopy.Back(), 0.1f);

  TD3CameraProp camera(nullptr);
  camera.Rotation()->SetY(1.0f / 3);
  camera.SetLens(55);
  camera.SetShowGround(true);
  TD3CameraProp cameraCopy(nullptr);
  Read(&cameraCopy, Written(&camera));
  EXPECT_EQ(Written(&cameraCopy), Written(&camera));
  // Equal text alone would not prove this: a third cut to 0.333333 would write the same text again
  // after reading, yet be a different float. The exact comparison demands enough digits.
  EXPECT_EQ(cameraCopy.Rotation()->y(), 1.0f / 3);

  TD3Engine engine(nullptr);
  engine.SetFill(flWireFrame);
  engine.SetDriver(drSoft);
  TD3Engine engineCopy(nullptr);
  Read(&engineCopy, Written(&engine));
  EXPECT_EQ(engineCopy.Fill(), flWireFrame);
  EXPECT_EQ(engineCopy.Driver(), drSoft);
  // Reading back would also succeed with a number in the text, so this checks that the enumeration
  // is written by name.
  EXPECT_NE(Written(&engine).find("Fill = flWireFrame\n"), std::string::npos);
}

// Reading goes through the writers, so a streamed camera position moves the
// scene camera as a host's SetX would.
TEST_F(SceneProperties, ReadingPropertiesAppliesThemThroughTheWriters) {
  TD3CameraProp camera(control_.get());
  // Position.X and lens differ in case from the published x and Lens, so names must match
  // regardless of case. Comment and blank lines are skipped.
  Read(&camera, "Position.X = 2\n// a comment\n\nlens = 45\n");
  const D3DVECTOR at = control_->D3Camera->GetPosition();
  EXPECT_EQ(at.x, 2);
  // The text gives no z, so setting x must leave this coordinate alone.
  EXPECT_EQ(at.z, -10);
  EXPECT_EQ(control_->D3Camera->FLens, 45);
}

// Each text opens with a valid Front = 3, yet Front must still be 0 after the exception: the whole
// text has to be checked before any property is set.
TEST(PropertyStreaming, ABadLineSetsNothing) {
  const char* bad[] = {
      "Front = 3\nBack 4\n",          // no '='
      "Front = 3\nDepth = 4\n",       // no such property
      "Front = 3\nBack = far\n",      // not a number
      "Front = 3\nEnabled = Maybe\n", // not a name of the enumeration
      "Front = 3\nColor = $100000000\n",  // beyond a colour
      "Front = 3\nFront.x = 1\n",     // not an object
  };
  for (const char* text : bad) {
    TD3Fog fog(nullptr);
    EXPECT_THROW(Read(&fog, text), EStreamError) << text;
    EXPECT_EQ(fog.Front(), 0) << text;
  }
  TD3CameraProp camera(nullptr);
  // The reverse of Front.x above: an object property cannot take a value as a whole, only through
  // its members.
  EXPECT_THROW(Read(&camera, "Position = 1\n"), EStreamError);
  try {
    TD3Fog fog(nullptr);
    Read(&fog, "\nFront = 1\nDepth = 2\n");
  } catch (const EStreamError& error) {
    EXPECT_EQ(error.Message(), "Line 3: Property Depth does not exist");
  }
}

}  // namespace
