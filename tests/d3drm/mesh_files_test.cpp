// Mesh builders and .x files: loading the first object or a named one, from
// files and memory, with textures; saving and loading again; damaged files.
#include "rm_fixture.h"
#include "scratch_dir.h"

#include <child_within.h>

#include <sys/stat.h>

#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using d3drm_test::Held;

// A file in this process's own scratch folder (ctest runs each case as a
// process of its own, so cases never share one).
std::filesystem::path Scratch(const std::string& name) {
  // The static makes the folder once for the process, so each later call lands in the same place.
  // Tests rely on this: checker.bmp written by one call sits beside two_objects.x written by
  // another.
  static const std::filesystem::path folder = duopanel::test::ScratchDir();
  return folder / name;
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the text
// is on disk before the caller loads it. Binary mode keeps the bytes as given.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Runs while the parameter list of DamagedFiles is being built, outside any test body, so it
// cannot use gtest assertions or fixture state. A file that does not open gives an empty string.
std::string FixtureText(const std::string& name) {
  std::ifstream in(std::filesystem::path(DUOPANEL_FIXTURES) / "xfile" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A frame holding a translated two-triangle quad with one red material, and
// a second top-level mesh.
const char kTwoObjects[] = R"(xof 0302txt 0032
Frame Quad {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,0,0,1;; }
  Mesh QuadMesh {
    4; 0;0;0;, 0;1;0;, 1;1;0;, 1;0;0;;
    2; 3;0,1,2;, 3;0,2,3;;
    MeshMaterialList { 1; 2; 0, 0;;
      Material Red { 1.0;0.0;0.0;1.0;; 8.0; 1.0;1.0;1.0;; 0.0;0.0;0.0;; TextureFilename { "checker.bmp"; } }
    }
    MeshTextureCoords { 4; 0;0;, 0;1;, 1;1;, 1;0;; }
  }
}
Mesh Triangle {
  3; 0;0;0;, 0;1;0;, 1;0;0;;
  1; 3;0,1,2;;
}
)";

// A 2 x 2 bitmap file: 24 bits, bottom-up rows.
void WriteCheckerBitmap(const std::filesystem::path& path) {
  // The sizes in the headers must agree with the data: 14 + 40 header bytes put the pixels at
  // offset 54, and each row of 2 x 3 = 6 bytes is padded to 8, so two rows take 16 bytes and the
  // file 70. The last two zeros of each row are that padding.
  std::vector<unsigned char> bytes = {
      'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,              // file header
      40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,  // info header...
      16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      // bottom row: white, black; top row: blue, green (b, g, r)
      255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class MeshFileTest : public d3drm_test::RetainedModeTest {
 protected:
  // Uses EXPECT because the ASSERT macros need a function returning void. The buffer starts
  // zeroed, so a call that writes nothing yields an empty name. The size passed in is the buffer's
  // capacity.
  std::string NameOf(IDirect3DRMMeshBuilder3* builder) {
    char name[64] = {};
    DWORD size = sizeof name;
    EXPECT_EQ(builder->GetName(&size, name), D3DRM_OK);
    return name;
  }
};

TEST_F(MeshFileTest, LoadTakesTheFirstObjectWithItsFramesTransform) {
  const auto file = Scratch("two_objects.x");
  WriteFile(file, kTwoObjects);
  // With no texture callback given to Load, the bitmap has to exist beside the model before
  // loading starts.
  WriteCheckerBitmap(Scratch("checker.bmp"));
  Held<IDirect3DRMMeshBuilder3> builder(NewBuilder());
  ASSERT_EQ(builder->Load(const_cast<char*>(file.c_str()), nullptr, D3DRMLOAD_FIRST, nullptr, nullptr), D3DRM_OK);
  EXPECT_EQ(builder->GetVertexCount(), 4);
  EXPECT_EQ(builder->GetFaceCount(), 2);
  EXPECT_EQ(NameOf(builder), "Quad");
  D3DRMBOX box{};
  ASSERT_EQ(builder->GetBox(&box), D3DRM_OK);
  // The quad's own x runs from 0 to 1 and the frame's matrix moves it by 10, so a minimum of 10
  // shows that the transform was applied to the vertices.
  EXPECT_THAT(box.min, NearVector(D3DVECTOR{10, 0, 0}, 1e-5f));
  Held<IDirect3DRMFace2> face;
  ASSERT_EQ(builder->GetFace(1, &face), D3DRM_OK);
  // The material list gives both faces index 0, so face 1 is red too: 1.0;0.0;0.0;1.0 becomes
  // 0xFFFF0000 with alpha in the top byte.
  EXPECT_EQ(face->GetColor(), 0xFFFF0000u);
  Held<IDirect3DRMMaterial2> material;
  ASSERT_EQ(face->GetMaterial(&material), D3DRM_OK);
  ASSERT_NE(material.p, nullptr);
  EXPECT_EQ(material->GetPower(), 8);
  // The texture was found beside the file and keeps the name the file gave.
  Held<IDirect3DRMTexture3> texture;
  ASSERT_EQ(face->GetTexture(&texture), D3DRM_OK);
  ASSERT_NE(texture.p, nullptr);
  EXPECT_EQ(texture->GetImage()->width, 2);
  char name[32];
  DWORD size = sizeof name;
  ASSERT_EQ(texture->GetName(&size, name), D3DRM_OK);
  EXPECT_STREQ(name, "checker.bmp");
}

TEST_F(MeshFileTest, LoadByNameAndByPosition) {
  const auto file = Scratch("two_objects.x");
  WriteFile(file, kTwoObjects);
  Held<IDirect3DRMMeshBuilder3> byName(NewBuilder()), byPosition(NewBuilder());
  char triangle[] = "Triangle";
  ASSERT_EQ(byName->Load(const_cast<char*>(file.c_str()), triangle, D3DRMLOAD_BYNAME, nullptr, nullptr), D3DRM_OK);
  EXPECT_EQ(byName->GetFaceCount(), 1);
  // Positions count top-level objects from 0: Quad is 0 and Triangle is 1. One face tells them
  // apart, since Quad has two.
  DWORD second = 1;
  ASSERT_EQ(byPosition->Load(const_cast<char*>(file.c_str()), &second, D3DRMLOAD_BYPOSITION, nullptr, nullptr),
            D3DRM_OK);
  EXPECT_EQ(byPosition->GetFaceCount(), 1);
  // This load goes into a builder that already holds Triangle, so a failed lookup that cleared it
  // first would show as a changed face count.
  char missing[] = "Nothing";
  EXPECT_EQ(byName->Load(const_cast<char*>(file.c_str()), missing, D3DRMLOAD_BYNAME, nullptr, nullptr),
            D3DRMERR_BADFILE);
  EXPECT_EQ(byName->GetFaceCount(), 1);  // unchanged
}

// The texture pointer holds the reference from CreateTexture, which the test itself releases at
// its end.
struct CallbackRecord {
  std::vector<std::string> names;
  IDirect3DRMTexture3* texture = nullptr;
};

HRESULT SupplyTexture(char* name, void* argument, IDirect3DRMTexture3** texture) {
  auto* record = static_cast<CallbackRecord*>(argument);
  record->names.push_back(name);
  // The caller receives a reference of its own; without this AddRef its release would use up the
  // one the record holds.
  record->texture->AddRef();
  *texture = record->texture;
  return D3DRM_OK;
}

TEST_F(MeshFileTest, TextureNamesGoToTheCallbackOnce) {
  // Declared before the holders, so the pixel buffer outlives them whether or not the texture
  // copies it. Two 4-byte pixels make the 8 bytes per line set below.
  std::vector<std::uint32_t> pixels(4, 0x00FFFFFF);
  D3DRMIMAGE image{};
  image.width = image.height = 2;
  image.depth = 32;
  image.rgb = TRUE;
  image.bytes_per_line = 8;
  image.buffer1 = pixels.data();
  image.red_mask = 0xFF0000;
  image.green_mask = 0xFF00;
  image.blue_mask = 0xFF;
  CallbackRecord record;
  ASSERT_EQ(rm3_->CreateTexture(&image, &record.texture), D3DRM_OK);
  std::string text = kTwoObjects;
  // Points into text without copying it, so text must stay alive and unchanged during Load.
  D3DRMLOADMEMORY memory{text.data(), static_cast<DWORD>(text.size())};
  Held<IDirect3DRMMeshBuilder3> builder(NewBuilder());
  ASSERT_EQ(builder->Load(&memory, nullptr, D3DRMLOAD_FROMMEMORY, &SupplyTexture, &record), D3DRM_OK);
  // Two faces share the one material, yet its texture name is asked for a single time.
  EXPECT_EQ(record.names, std::vector<std::string>{"checker.bmp"});
  Held<IDirect3DRMFace2> face;
  ASSERT_EQ(builder->GetFace(0, &face), D3DRM_OK);
  Held<IDirect3DRMTexture3> texture;
  ASSERT_EQ(face->GetTexture(&texture), D3DRM_OK);
  EXPECT_EQ(texture.p, record.texture);
  record.texture->Release();
}

TEST_F(MeshFileTest, SaveAndLoadKeepTheGeometryTheLookAndTheTextureName) {
  const auto file = Scratch("two_objects.x");
  WriteFile(file, kTwoObjects);
  WriteCheckerBitmap(Scratch("checker.bmp"));
  Held<IDirect3DRMMeshBuilder3> original(NewBuilder());
  ASSERT_EQ(original->Load(const_cast<char*>(file.c_str()), nullptr, D3DRMLOAD_FIRST, nullptr, nullptr), D3DRM_OK);
  // The source text has no MeshNormals block; generating normals here gives Save something to
  // write, which the search at the end looks for.
  ASSERT_EQ(original->GenerateNormals(0.5f, D3DRMGENERATENORMALS_USECREASEANGLE), D3DRM_OK);
  // Saved next to checker.bmp so that the relative texture name resolves again on reload.
  const auto saved = Scratch("saved.x");
  ASSERT_EQ(original->Save(saved.c_str(), D3DRMXOF_TEXT, D3DRMXOFSAVE_ALL), D3DRM_OK);

  Held<IDirect3DRMMeshBuilder3> reloaded(NewBuilder());
  ASSERT_EQ(reloaded->Load(const_cast<char*>(saved.c_str()), nullptr, D3DRMLOAD_FIRST, nullptr, nullptr), D3DRM_OK);
  ASSERT_EQ(reloaded->GetVertexCount(), original->GetVertexCount());
  ASSERT_EQ(reloaded->GetFaceCount(), original->GetFaceCount());
  EXPECT_EQ(reloaded->GetNormalCount(), original->GetNormalCount());
  for (int i = 0; i < original->GetVertexCount(); ++i) {
    D3DVECTOR a{}, b{};
    original->GetVertex(i, &a);
    reloaded->GetVertex(i, &b);
    // Zero tolerance: the numbers written as text must read back to exactly the same floats.
    EXPECT_THAT(b, NearVector(a, 0));
    D3DVALUE ua, va, ub, vb;
    original->GetTextureCoordinates(i, &ua, &va);
    reloaded->GetTextureCoordinates(i, &ub, &vb);
    EXPECT_EQ(ua, ub);
    EXPECT_EQ(va, vb);
  }
  Held<IDirect3DRMFace2> face;
  ASSERT_EQ(reloaded->GetFace(0, &face), D3DRM_OK);
  EXPECT_EQ(face->GetColor(), 0xFFFF0000u);
  Held<IDirect3DRMTexture3> texture;
  ASSERT_EQ(face->GetTexture(&texture), D3DRM_OK);
  EXPECT_NE(texture.p, nullptr);
  std::ifstream in(saved);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The quotes are part of the search, so a name saved with a folder in front would not match.
  EXPECT_NE(text.find("\"checker.bmp\""), std::string::npos);
  EXPECT_NE(text.find("MeshNormals"), std::string::npos);
}

TEST_F(MeshFileTest, SaveWritesOnlyTheTextForm) {
  Held<IDirect3DRMMeshBuilder3> cube(NewCube());
  const auto path = Scratch("binary.x");
  EXPECT_EQ(cube->Save(path.c_str(), D3DRMXOF_BINARY, D3DRMXOFSAVE_ALL), D3DRMERR_BADVALUE);
  EXPECT_EQ(cube->Save(nullptr, D3DRMXOF_TEXT, D3DRMXOFSAVE_ALL), D3DRMERR_BADVALUE);
}

// The name serves as both the file name and the test name suffix, so it may hold only letters,
// digits and underscores.
struct DamagedFile {
  const char* name;
  std::string content;
};

// Lets gtest print the short name instead of the bytes of the struct.
void PrintTo(const DamagedFile& file, std::ostream* out) { *out << file.name; }

class DamagedFiles : public MeshFileTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedFiles, FailCleanlyAndLeaveTheBuilderAsItWas) {
  const auto file = Scratch(std::string(GetParam().name) + ".x");
  WriteFile(file, GetParam().content);
  // Starting from a cube rather than an empty builder makes any partly loaded data visible: 6
  // faces and 8 vertices must remain.
  Held<IDirect3DRMMeshBuilder3> cube(NewCube());
  EXPECT_EQ(cube->Load(const_cast<char*>(file.c_str()), nullptr, D3DRMLOAD_FIRST, nullptr, nullptr),
            D3DRMERR_BADFILE);
  EXPECT_EQ(cube->GetFaceCount(), 6);
  EXPECT_EQ(cube->GetVertexCount(), 8);
}

// The truncated case stops right after the vertex count "4; ", before any vertex. In
// index_out_of_range, 7 exceeds the last valid index, 2; count_too_large declares 99999999
// vertices but supplies one.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFiles,
    ::testing::Values(DamagedFile{"empty", ""}, DamagedFile{"not_x", "hello world, not a model"},
                      DamagedFile{"header_only", "xof 0302txt 0032\n"},
                      DamagedFile{"truncated", std::string(kTwoObjects).substr(0, 120)},
                      DamagedFile{"index_out_of_range", "xof 0302txt 0032\nMesh M { 3; 0;0;0;, 0;1;0;, 1;0;0;; "
                                                        "1; 3;0,1,7;; }\n"},
                      DamagedFile{"count_too_large", "xof 0302txt 0032\nMesh M { 99999999; 0;0;0;; 0;; }\n"},
                      // 15 KB that place two million faces, over the reader's budget for its size
                      DamagedFile{"face_bomb", FixtureText("bomb-faces.txt.x")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshFileTest, AMissingFileIsNotFound) {
  Held<IDirect3DRMMeshBuilder3> builder(NewBuilder());
  char path[] = "/nonexistent/model.x";
  // A path that does not exist has its own error, distinct from the BADFILE of unreadable content.
  EXPECT_EQ(builder->Load(path, nullptr, D3DRMLOAD_FIRST, nullptr, nullptr), D3DRMERR_FILENOTFOUND);
}

TEST_F(MeshFileTest, AFifoIsNotAFileAndIsNotWaitedOn) {
  const auto fifo = Scratch("fifo.x");
  // mkfifo fails if the path already exists, so a leftover is removed first.
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here. The
  // time limit turns such a hang into a failure. The lambda folds both checks into one number, 0
  // only if the load reports FILENOTFOUND and the cube keeps its 6 faces.
  const int result = duopanel::test::RunInChildWithin(std::chrono::seconds(20), [&] {
    Held<IDirect3DRMMeshBuilder3> cube(NewCube());
    const HRESULT loaded = cube->Load(const_cast<char*>(fifo.c_str()), nullptr, D3DRMLOAD_FIRST, nullptr, nullptr);
    return loaded == D3DRMERR_FILENOTFOUND && cube->GetFaceCount() == 6 ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
  std::filesystem::remove(fifo);
}

}  // namespace
