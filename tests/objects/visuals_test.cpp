// The visual list: slots, adding by model, visual and file name (the ".x" /
// ".3ds" rule, the converter, failures), list files; and visual groups.
#include "objects_fixture.h"

#include <objects/d3_visuals.h>
#include <objects/d3_xmodel.h>
#include <objects/model_conversion.h>
#include <vcl/exceptions.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using objects_test::ObjectsTest;

// Exercises a list of visuals and a group visual against mesh files written or copied into a
// scratch folder. The VisualsTest fixture makes that folder the working directory and joins
// visuals_ to models_, so a case can add a file by name and then look at both lists. RealFilesTest
// puts sample models through the same fixture, and BadConverterTest puts its own conv3ds first on
// PATH. GroupTest needs no files: it calls setters through a TD3Visual pointer and looks at the
// members. Clean-up has an order: back to the saved directory, then the visuals, and last the
// models they show.
class VisualsTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    visuals_.FModels = &models_;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    saved_ = here;
    // The names below are bare, so that the scratch folder's name (which
    // is the test's) cannot put ".x" into them.
    ASSERT_EQ(chdir(scratch_.c_str()), 0);
  }
  // Google Test calls this even when SetUp was skipped or failed. saved_ is then possibly still
  // empty, and the way back is left out.
  void TearDown() override {
    if (!saved_.empty()) {
      EXPECT_EQ(chdir(saved_.c_str()), 0);
    }
    // Taken by reference so that each slot is null once its visual is freed; the list itself is
    // destroyed later and must not find a dangling pointer. Slots emptied by a test hold null,
    // which delete accepts.
    for (TD3Visual*& v : visuals_) {
      delete v;
      v = nullptr;
    }
    ObjectsTest::TearDown();
  }
  // Turns an expected failure into text that can be compared. A call that returns normally gives
  // "(none)", which matches no message expected here; exceptions of other types pass through and
  // fail the test.
  static std::string Message(const std::function<void()>& f) {
    try {
      f();
    } catch (const Exception& e) {
      return e.Message();
    }
    return "(none)";
  }
  // The cast is unchecked, so FMeshVisual must be a mesh builder and not null. Cases that expect
  // no mesh, or a progressive one, look at the pointer instead.
  static int FacesShown(TD3Visual* visual) {
    return static_cast<IDirect3DRMMeshBuilder3*>(visual->FMeshVisual)->GetFaceCount();
  }

  // Declared before visuals_ and therefore destroyed after it, since the list points here through
  // FModels.
  TD3Models models_;
  TD3Visuals visuals_;
  std::string saved_;
};

TEST_F(VisualsTest, SlotsAreReusedAndAddedVisualsAreShownAndBelongToTheList) {
  objects_test::WriteGrid("grid.x", 1);
  auto* model = new TD3XModel("grid.x", D3DRMLOAD_FIRST, nullptr, nullptr);
  models_.Add(model);  // outlives the visuals that show it
  EXPECT_EQ(visuals_.Add(model, "a"), 0);
  EXPECT_EQ(visuals_.Add(model, "b"), 1);
  // Empties slot 0 without shifting the rest: "b" stays at index 1, and the next Add returns 0
  // instead of 2.
  visuals_.Delete(0);
  // Indexes past the end and below zero must be ignored, leaving the visual in slot 1 alone.
  visuals_.Delete(5);
  visuals_.Delete(-1);
  EXPECT_EQ(visuals_[0], nullptr);
  auto* third = new TD3Visual(model);
  EXPECT_EQ(visuals_.Add(third), 0);
  EXPECT_EQ(visuals_[0], third);
  EXPECT_TRUE(third->FVisible);
  EXPECT_EQ(visuals_[1]->FName, "b");
  EXPECT_EQ(visuals_.size(), 2u);
}

TEST_F(VisualsTest, FileNamesChooseTheirKindByACaseSensitiveTest) {
  // The name holds ".x" without ending in it, and that is enough. A grid of 2 has 2 x 2 = 4 faces.
  objects_test::WriteGrid("ship.xof", 2);
  EXPECT_EQ(visuals_.Add(AnsiString("ship.xof")), 0);
  EXPECT_EQ(FacesShown(visuals_[0]), 4);
  EXPECT_EQ(visuals_[0]->FName, "ship.xof");
  EXPECT_EQ(models_.size(), 1u);
  // None of these files exists, so the refusal must come from the name alone, before anything is
  // opened.
  for (const char* unsupported : {"GRID.X", "model.3DS", "model.obj", "x", ""}) {
    EXPECT_EQ(Message([&] { visuals_.Add(AnsiString(unsupported)); }),
              std::string(unsupported) + " : Unsupported file format");
  }
  // Still the one visual and one model of ship.xof: a refused name leaves both lists as they were.
  EXPECT_EQ(visuals_.size(), 1u);
  EXPECT_EQ(models_.size(), 1u);
}

// The ".x" found in the folder's name wins over the ".3ds" at the end. The file holds DirectX
// text, so its single face shows that it was read directly and not converted.
TEST_F(VisualsTest, AThreeDsNameInAFolderWithDotXIsLoadedAsADirectXFile) {
  std::filesystem::create_directory("models.x");
  objects_test::WriteGrid("models.x/thing.3ds", 1);
  EXPECT_EQ(visuals_.Add(AnsiString("models.x/thing.3ds")), 0);
  EXPECT_EQ(FacesShown(visuals_[0]), 1);
}

TEST_F(VisualsTest, AProgressiveMeshFileGivesAProgressiveModel) {
  std::filesystem::copy_file(objects_test::Fixture("cube_pm.x"), "cube_pm.x");
  ASSERT_EQ(visuals_.Add(AnsiString("cube_pm.x")), 0);
  // The name takes the same ".x" route as a plain mesh; the dynamic type is what tells that a
  // progressive model was made.
  EXPECT_NE(dynamic_cast<TD3PMModel*>(models_[0]), nullptr);
  EXPECT_NE(visuals_[0]->FMeshVisual, nullptr);
}

// Two failures with different results: a file that is not there throws and leaves both lists
// empty, while one that exists but cannot be parsed gives a visual with a null FMeshVisual. Code
// using a loaded visual has to allow for that null.
TEST_F(VisualsTest, AMissingFileAddsNothingAndABrokenOneIsStillAdded) {
  EXPECT_EQ(Message([&] { visuals_.Add(AnsiString("missing.x")); }), "missing.x : Error loading mesh!");
  EXPECT_TRUE(visuals_.empty());
  EXPECT_TRUE(models_.empty());
  // A proper header, then a mesh that is never closed. The temporary stream closes at the end of
  // the statement, so the text is on disk before Add reads it.
  std::ofstream("broken.x") << "xof 0302txt 0032\nMesh {";
  EXPECT_EQ(visuals_.Add(AnsiString("broken.x")), 0);
  EXPECT_EQ(visuals_[0]->FMeshVisual, nullptr);
  EXPECT_EQ(models_.size(), 1u);
}

TEST_F(VisualsTest, WithoutAModelListTheListKeepsTheModelsItLoaded) {
  objects_test::WriteGrid("grid.x", 1);
  TD3Visuals alone;
  EXPECT_EQ(alone.Add(AnsiString("grid.x")), 0);
  EXPECT_NE(alone[0]->FModel, nullptr);
  // Freed with the list, after its visual (the sanitizer build sees leaks).
}

TEST_F(VisualsTest, ListFilesAddEachLineAndStopAtAFailingOne) {
  for (int n : {1, 2, 3}) objects_test::WriteGrid("g" + std::to_string(n) + ".x", n);
  // The third line is refused by its name, so g1.x and g2.x stay, g3.x is never reached, and the
  // size is 2. Nothing is rolled back.
  std::ofstream("scene.txt") << "g1.x\ng2.x\nbad.obj\ng3.x\n";
  EXPECT_THROW(visuals_.LoadFromFile("scene.txt"), EInOutError);
  ASSERT_EQ(visuals_.size(), 2u);
  EXPECT_EQ(visuals_[1]->FName, "g2.x");
  EXPECT_THROW(visuals_.LoadFromFile("no-such-list.txt"), EFOpenError);
  EXPECT_EQ(visuals_.size(), 2u);
}

// ---- Real files --------------------------------------------------------------

// The faces a 3DS file declares: the counts of its face lists (chunk
// 0x4120) inside the objects' triangle meshes, read straight from the file.
int FacesIn3dsFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Little-endian: the bytes 20 41 give 0x20 | 0x41 << 8 = 0x4120. The casts to unsigned char keep
  // bytes from 0x80 up from being sign-extended.
  const auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  int faces = 0;
  // Goes through sibling chunks between `at` and `end`, and calls itself for nested ones, hence
  // std::function. A chunk is a two-byte id, a four-byte length that counts this six-byte header,
  // then its body.
  std::function<void(std::size_t, std::size_t)> walk = [&](std::size_t at, std::size_t end) {
    while (at + 6 <= end) {
      const unsigned id = u16(at);
      const std::size_t length = u32(at + 2);
      // A length below 6 could not step past its own header, and 0 would loop forever; one beyond
      // `end` would lead out of the parent chunk.
      if (length < 6 || at + length > end) return;
      std::size_t body = at + 6;
      // The name ends in a zero byte and comes before the nested chunks. With "Box" at offset 6
      // the zero is at 9, so the walk goes on at 10.
      if (id == 0x4000) body = bytes.find('\0', body) + 1;  // the object's name
      // Just these ids hold chunks the count needs; any other is stepped over by its length.
      if (id == 0x4D4D || id == 0x3D3D || id == 0x4000 || id == 0x4100) walk(body, at + length);
      if (id == 0x4120) faces += static_cast<int>(u16(body));
      at += length;
    }
  };
  walk(0, bytes.size());
  return faces;
}

class RealFilesTest : public VisualsTest {
 protected:
  void SetUp() override {
    // Skips before the scratch folder is entered, so saved_ stays empty and TearDown changes no
    // directory.
    if (!objects_test::HaveAssimpModels()) GTEST_SKIP() << "assimp-testmodels is not installed";
    VisualsTest::SetUp();
  }
};

TEST_F(RealFilesTest, EveryDirectXModelTheReaderTakesBecomesAVisual) {
  struct Model {
    const char* file;
    int faces;
  };
  for (const Model m : {Model{"anim_test.x", 840}, Model{"fromtruespace_bin32.x", 6656},
                        Model{"kwxport_test_cubewithvcolors.x", 12}, Model{"test.x", 12},
                        Model{"test_cube_text.x", 12}, Model{"test_cube_binary.x", 12},
                        Model{"test_cube_compressed.x", 12}}) {
    std::filesystem::copy_file(objects_test::kAssimpModels / "X" / m.file, m.file);
    const int index = visuals_.Add(AnsiString(m.file));
    // Must stop the case here, because FacesShown would call through the null pointer.
    ASSERT_NE(visuals_[index]->FMeshVisual, nullptr) << m.file;
    EXPECT_EQ(FacesShown(visuals_[index]), m.faces) << m.file;
    EXPECT_EQ(visuals_[index]->FName, m.file);
  }
  for (const char* capital : {"BCN_Epileptic.X", "Testwuson.X"}) {
    std::filesystem::copy_file(objects_test::kAssimpModels / "X" / capital, capital);
    EXPECT_EQ(Message([&] { visuals_.Add(AnsiString(capital)); }), std::string(capital) + " : Unsupported file format");
  }
  std::filesystem::copy_file(objects_test::kAssimpModels / "invalid/empty.x", "empty.x");
  const int empty = visuals_.Add(AnsiString("empty.x"));
  EXPECT_EQ(visuals_[empty]->FMeshVisual, nullptr);
  // Seven models with faces and the empty one make 8; the two names with a capital extension added
  // nothing.
  EXPECT_EQ(models_.size(), 8u);
}

TEST_F(RealFilesTest, ThreeDsFilesGoThroughTheConverterWithTheirFaceCounts) {
  for (const char* file : {"fels.3ds", "test1.3ds", "empty.3ds"})
    std::filesystem::copy_file(objects_test::kAssimpModels / (std::string(file) == "empty.3ds" ? "invalid" : "3DS") / file,
                               file);
  ASSERT_EQ(visuals_.Add(AnsiString("fels.3ds")), 0);
  EXPECT_EQ(FacesShown(visuals_[0]), 768);
  EXPECT_EQ(visuals_[0]->FName, "fels.3ds");
  ASSERT_EQ(visuals_.Add(AnsiString("test1.3ds")), 1);
  EXPECT_EQ(visuals_[1]->FName, "test1.3ds");
  // The expected number is counted in the source file, independently of the converter, so a mesh
  // lost in conversion would show.
  EXPECT_EQ(FacesShown(visuals_[1]), FacesIn3dsFile("test1.3ds")) << "the nine meshes of test1.3ds in one";
  // Checks the counting function itself against the known number used above.
  EXPECT_EQ(FacesIn3dsFile("fels.3ds"), 768);
  // The converted file lives in this process's private folder.
  const std::string folder = ConversionFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  EXPECT_TRUE(std::filesystem::exists(folder + "/$$$.x"));
  EXPECT_FALSE(std::filesystem::exists("$$$.x")) << "nothing lands in the working directory";

  // The result of test1.3ds still lies in the folder at this point. If the failed conversion left
  // it there, it would be loaded under the wrong name.
  const std::string message = Message([&] { visuals_.Add(AnsiString("empty.3ds")); });
  // The message names the converted file with its folder, not the name given to Add, so just the
  // end can be compared.
  EXPECT_THAT(message, ::testing::EndsWith("$$$.x : Error loading mesh!"));
  EXPECT_EQ(visuals_.size(), 2u);
  EXPECT_EQ(models_.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(folder + "/$$$.x")) << "no stale result stands in for the failed one";
}

TEST_F(RealFilesTest, AFileNameThatLooksLikeAnOptionIsPassedAsAFile) {
  std::filesystem::copy_file(objects_test::kAssimpModels / "3DS/fels.3ds", "-o.3ds");
  // The bare name starts with a dash and would read as a switch on a command line. Getting all 768
  // faces shows that it arrived as the input file.
  ASSERT_EQ(visuals_.Add(AnsiString("-o.3ds")), 0);
  EXPECT_EQ(FacesShown(visuals_[0]), 768);
  EXPECT_EQ(visuals_[0]->FName, "-o.3ds");
}

TEST_F(RealFilesTest, WithoutTheConverterTheLoadFails) {
  std::filesystem::copy_file(objects_test::kAssimpModels / "3DS/fels.3ds", "fels.3ds");
  setenv("PATH", "/usr/bin:/bin", 1);
  EXPECT_THAT(Message([&] { visuals_.Add(AnsiString("fels.3ds")); }),
              ::testing::EndsWith("$$$.x : Error loading mesh!"));
  EXPECT_TRUE(visuals_.empty());
}

// ---- Converters that misbehave -----------------------------------------------

class BadConverterTest : public VisualsTest {
 protected:
  // A conv3ds on PATH that runs `script` (sh) with the output as $4.
  void InstallConverter(const std::string& script) {
    const auto bin = scratch_ / "bin";
    std::filesystem::create_directory(bin);
    std::ofstream(bin / "conv3ds") << "#!/bin/sh\n" << script << "\n";
    std::filesystem::permissions(bin / "conv3ds", std::filesystem::perms::owner_all);
    // The fake comes first in the search; the system folders stay because the scripts need cp and
    // sleep.
    setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
    std::ofstream("model.3ds") << "not looked at";
  }
};

// The exit status outweighs the output. The copied grid would load without trouble, so the failure
// can come from nothing but the status 3.
TEST_F(BadConverterTest, AFailingConverterLeavesNothingToLoad) {
  objects_test::WriteGrid("good.x", 1);
  // Writes a loadable file, then says it failed.
  InstallConverter("cp " + (scratch_ / "good.x").string() + " \"$4\"; exit 3");
  EXPECT_THAT(Message([&] { visuals_.Add(AnsiString("model.3ds")); }),
              ::testing::EndsWith("$$$.x : Error loading mesh!"));
  EXPECT_TRUE(visuals_.empty());
  EXPECT_FALSE(std::filesystem::exists(ConversionFolder() + "/$$$.x"));
}

TEST_F(BadConverterTest, AConverterThatHangsIsStoppedAfterTwentySeconds) {
  const auto pidFile = scratch_ / "converter.pid";
  // `exec` keeps the shell's process id, so the number written by `$$` is that of the sleep to be
  // stopped. The half mesh matters too: had it been read, it would have been added as a visual
  // without a mesh.
  InstallConverter("echo $$ > " + pidFile.string() + "; printf 'xof 0302txt 0032\\nMesh {' > \"$4\"; exec sleep 60");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THAT(Message([&] { visuals_.Add(AnsiString("model.3ds")); }),
              ::testing::EndsWith("$$$.x : Error loading mesh!"));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::seconds(20));
  // Well below the 60 seconds of the sleep, so the wait was cut short and did not simply run out.
  EXPECT_LT(waited, std::chrono::seconds(40));
  EXPECT_TRUE(visuals_.empty());
  EXPECT_FALSE(std::filesystem::exists(ConversionFolder() + "/$$$.x")) << "the half-written file is not read";
  int pid = 0;
  std::ifstream(pidFile) >> pid;
  // Needed before kill: a pid of 0 would address the test's own process group, and the loop would
  // never see it gone.
  ASSERT_GT(pid, 0);
  // Ended at once; it is reaped just after its end was seen.
  bool gone = false;
  // Signal 0 sends nothing and just asks whether the process exists. An ended child still exists
  // until it is reaped, so this allows 100 x 20 ms, about two seconds.
  for (int i = 0; i < 100 && !gone; ++i) {
    gone = kill(pid, 0) != 0;
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(gone) << "the converter was stopped";
}

// ---- Groups ------------------------------------------------------------------

class GroupTest : public ObjectsTest {};

TEST_F(GroupTest, SettersReachTheGroupAndEveryMemberLeftInIt) {
  TD3VisualsList group;
  TD3Visual a(nullptr), b(nullptr), c(nullptr);
  EXPECT_EQ(group.Add(&a), 0);
  EXPECT_EQ(group.Add(&b), 1);
  EXPECT_EQ(group.Add(&c), 2);
  // b leaves the group before any setter runs, and must therefore keep its defaults below.
  group.Delete(1);
  group.Delete(9);
  TD3Visual* asVisual = &group;
  asVisual->SetColor(0x00FF00);
  asVisual->SetRotation({0, 1, 0});
  asVisual->SetName("Group");
  asVisual->SetVelocity({1, 0, 0});
  for (TD3Visual* v : {static_cast<TD3Visual*>(&group), &a, &c}) {
    EXPECT_EQ(v->FColor, 0x00FF00u);
    EXPECT_EQ(v->FName, "Group");
    EXPECT_THAT(v->FRotation, NearVector(D3DVECTOR{0, 1, 0}, 0));
    EXPECT_THAT(v->FVelocity, NearVector(D3DVECTOR{1, 0, 0}, 0));
  }
  EXPECT_EQ(b.FColor, clDefault);
  EXPECT_EQ(b.FName, "Unknown Visual Object");
}

TEST_F(GroupTest, MovingTheGroupMovesEachMemberByTheSameOffset) {
  TD3VisualsList group;
  TD3Visual a(nullptr), b(nullptr);
  a.SetPosition({5, 0, 0});
  b.SetPosition({0, -2, 3});
  group.Add(&a);
  group.Add(&b);
  TD3Visual* asVisual = &group;
  // Members move by the difference between the group's new and old position. From the origin to
  // (1,0,0) that is +1 in x: a goes from 5 to 6, b from 0 to 1.
  asVisual->SetPosition({1, 0, 0});
  EXPECT_THAT(a.GetPosition(), NearVector(D3DVECTOR{6, 0, 0}, 1e-6f));
  EXPECT_THAT(b.GetPosition(), NearVector(D3DVECTOR{1, -2, 3}, 1e-6f));
  EXPECT_THAT(group.GetPosition(), NearVector(D3DVECTOR{1, 0, 0}, 1e-6f));
  // The offset is now (1,1,0) - (1,0,0) = (0,1,0), so a gains 1 in y and its x stays 6.
  asVisual->SetPosition({1, 1, 0});
  EXPECT_THAT(a.GetPosition(), NearVector(D3DVECTOR{6, 1, 0}, 1e-6f));
}

TEST_F(GroupTest, SetOwnerReparentsEachMemberUnderTheOwnerNotTheGroup) {
  TD3VisualsList group;
  TD3Visual owner(nullptr), member(nullptr);
  group.Add(&member);
  static_cast<TD3Visual&>(group).SetOwner(&owner);
  IDirect3DRMFrame3* parent = nullptr;
  ASSERT_EQ(member.FFrame->GetParent(&parent), D3DRM_OK);
  EXPECT_EQ(parent, owner.FFrame);
  // GetParent returned a counted reference, which has to be given back.
  parent->Release();
  EXPECT_EQ(member.FOwner, &owner);
}

TEST_F(GroupTest, AGroupIsAVisualWithoutAMeshThatOwnsNoMember) {
  auto group = std::make_unique<TD3VisualsList>();
  TD3Visual member(nullptr);
  group->Add(&member);
  EXPECT_EQ(group->FModel, nullptr);
  EXPECT_THAT(group->FScale, NearVector(D3DVECTOR{1, 1, 1}, 0));
  // Handed over as the base type, so deletion goes through TD3Visual. The member is a local
  // object: a group that deleted its members would free it wrongly here.
  std::unique_ptr<TD3Visual> asVisual(group.release());
  asVisual.reset();  // the member lives on
  EXPECT_EQ(member.FName, "Unknown Visual Object");
}

}  // namespace
