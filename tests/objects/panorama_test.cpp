// The panorama dome: sectors, columns and rings, ring colours, texture
// coordinates (limits, mirroring, small bitmaps), the package's pictures,
// and replacing a dome.
#include "objects_fixture.h"

#include <objects/d3_panorama.h>
#include <package/package_module.h>
#include <win32/bmp.h>
#include <win32/pixel_buffer.h>
#include <win32/resource.h>

#include <cmath>
#include <vector>

namespace {

using objects_test::ObjectsTest;

// One corner of a face as the tests compare it: where it is, its texture coordinates and its
// vertex colour.
struct Corner {
  D3DVECTOR position;
  float tu, tv;
  D3DCOLOR color;
};

class PanoramaTest : public ObjectsTest {
 protected:
  // Every face of the dome as its three corners.
  static std::vector<std::vector<Corner>> Faces(IDirect3DRMMeshBuilder3* dome) {
    std::vector<std::vector<Corner>> faces;
    for (int f = 0; f < dome->GetFaceCount(); ++f) {
      IDirect3DRMFace2* face = nullptr;
      // GetFace hands out a reference, which is given back once the corners are copied.
      EXPECT_EQ(dome->GetFace(static_cast<DWORD>(f), &face), D3DRM_OK);
      std::vector<Corner> corners;
      for (int k = 0; k < face->GetVertexCount(); ++k) {
        Corner c{};
        face->GetVertex(static_cast<DWORD>(k), &c.position, nullptr);
        face->GetTextureCoordinates(static_cast<DWORD>(k), &c.tu, &c.tv);
        // Colours belong to the builder's vertices and not to the face, so the corner number is
        // first turned into the builder's vertex index.
        c.color = dome->GetVertexColor(static_cast<DWORD>(face->GetVertexIndex(static_cast<DWORD>(k))));
        corners.push_back(c);
      }
      face->Release();
      faces.push_back(corners);
    }
    return faces;
  }
  // Only the size of the picture matters to the callers, since the texture limits follow from it;
  // the size is also in the file name, so the files do not collide.
  std::string Bitmap(int width, int height) {
    auto pixels = win32::PixelBuffer::Create(width, height, win32::PixelFormat::Rgb24(), true);
    const auto file = scratch_ / ("sky" + std::to_string(width) + "x" + std::to_string(height) + ".bmp");
    EXPECT_TRUE(win32::WriteBmpFile(file, *pixels));
    return file.string();
  }
  // Height angle of a face in radians, taken from the mean height of its corners. On a sphere of
  // radius 1 the sine of that angle is y, and since a face has corners on both edges of its ring,
  // the mean falls between them. The clamp keeps rounding from pushing asin out of its range.
  static double Elevation(const std::vector<Corner>& face) {
    double y = 0;
    for (const Corner& c : face) y += c.position.y;
    return std::asin(std::clamp(y / face.size(), -1.0, 1.0));
  }
};

TEST_F(PanoramaTest, SectorsAndColumnsGiveTheFaceCounts) {
  struct Case {
    int sectors;
    int faces;
  };
  // 16 sectors: one column each (0.39275 wide); 4 sectors: three columns
  // (1.571 / 2 is above 0.628, 1.571 / 3 is not); 0 means 4; 1 sector:
  // 6.284 / 11 is the first width at most 0.628.
  for (const Case c : {Case{16, 16 * 4 * 2}, Case{4, 4 * 4 * 3 * 2}, Case{0, 4 * 4 * 3 * 2}, Case{-3, 96},
                       Case{1, 11 * 4 * 2}}) {
    TD3Panorama dome;
    // A name that leads to no picture still gives a dome, only untextured, so the geometry can be
    // tested without a bitmap.
    dome.SetTexture("no such picture", c.sectors, 0, nullptr);
    ASSERT_NE(dome.Dome(), nullptr);
    EXPECT_EQ(dome.Dome()->GetFaceCount(), c.faces) << c.sectors << " sectors";
    EXPECT_EQ(dome.Dome()->GetQuality(), D3DRMRENDER_UNLITFLAT);
  }
}

TEST_F(PanoramaTest, RingsAreShadedFromLightToDeepBlue) {
  TD3Panorama dome;
  dome.SetTexture("no such picture", 16, 0, nullptr);
  // From the horizon up, green falls by 0x40 and blue by 0x20 with each ring.
  const D3DCOLOR rings[4] = {0xFF00CCFF, 0xFF008CDF, 0xFF004CBF, 0xFF000C9F};
  int seen[4] = {};
  for (const auto& face : Faces(dome.Dome())) {
    // Each of the four rings is 1.571 / 4 = 0.39275 radians high, so the division gives the ring
    // number, counted from the horizon.
    const int ring = static_cast<int>(Elevation(face) / (1.571 / 4));
    ASSERT_GE(ring, 0);
    ASSERT_LT(ring, 4);
    ++seen[ring];
    for (const Corner& c : face) EXPECT_EQ(c.color, rings[ring]) << "ring " << ring;
  }
  // 16 columns of two triangles in each ring.
  for (int n : seen) EXPECT_EQ(n, 32);
}

TEST_F(PanoramaTest, TheDomeIsAHemisphereOfRadiusOneSeenFromInside) {
  TD3Panorama dome;
  dome.SetTexture("no such picture", 16, 0, nullptr);
  for (const auto& face : Faces(dome.Dome())) {
    for (const Corner& c : face) {
      EXPECT_NEAR(std::hypot(c.position.x, c.position.y, c.position.z), 1, 1e-5);
      EXPECT_GE(c.position.y, -1e-6);
    }
    // Clockwise seen from the centre, so front-facing there: in these
    // left-handed coordinates u x v of a clockwise face points at the viewer.
    D3DVECTOR a = face[0].position, b = face[1].position, c = face[2].position;
    const D3DVECTOR u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
    // The cross product u x v. Its dot product with the middle of the face, which points outwards
    // from the centre, must be negative, meaning that the face looks inwards.
    const D3DVECTOR n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const D3DVECTOR mid{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
    // The top ring's upper corners meet just past the pole (1.571 is a
    // little over pi / 2); its slivers there have no area to speak of.
    if (std::hypot(n.x, n.y, n.z) < 1e-3) continue;
    EXPECT_LT(n.x * mid.x + n.y * mid.y + n.z * mid.z, 0);
  }
}

TEST_F(PanoramaTest, EverySecondSectorIsMirroredWhenAsked) {
  TD3Panorama dome;
  dome.SetTexture("no such picture", 4, 1, nullptr);  // untextured: no limits
  const double sectorAngle = 6.284 / 4;
  for (const auto& face : Faces(dome.Dome())) {
    // The sector is found from the sum of the corners, which points into the inside of a column. A
    // single corner may lie exactly on the border of two sectors and could be counted to either.
    double ax = 0, az = 0;
    for (const Corner& c : face) ax += c.position.x, az += c.position.z;
    // The azimuth is 0 along +z and grows towards +x; negative results are moved up into 0 to 2
    // pi.
    double azimuth = std::atan2(ax, az);
    if (azimuth < 0) azimuth += 2 * M_PI;
    const int sector = static_cast<int>(azimuth / sectorAngle);
    for (const Corner& c : face) {
      double a = std::atan2(c.position.x, c.position.z);
      if (a < 0) a += 2 * M_PI;
      // Four sectors of 1.571 add up to 6.284, slightly more than 2 pi, so the last corners come
      // back as about 0.0008. Sector 3 starts at 4.713; anything below 4.213 must therefore have
      // wrapped round and gets a full turn added.
      if (a < sector * sectorAngle - 0.5) a += 2 * M_PI;  // the last sector's end, past 2 pi
      const double within = (a - sector * sectorAngle) / sectorAngle;  // 0 at the sector's start
      if (c.position.y > 0.999f) continue;                             // the top has no azimuth
      // Odd sectors run backwards: a quarter of the way into sector 1 the coordinate is 0.75, and
      // in sector 2 it is 0.25. Neighbouring sectors thus meet at the same picture edge.
      const double expected = sector % 2 == 1 ? 1 - within : within;
      EXPECT_NEAR(c.tu, expected, 2e-3) << "sector " << sector;
    }
  }
}

TEST_F(PanoramaTest, TextureCoordinatesStayTwoTexelsInside) {
  TD3Panorama dome;
  dome.SetTexture(Bitmap(256, 256).c_str(), 16, 1, nullptr);
  // The lows start at the top of the range and the highs at the bottom, so the first corner
  // replaces both.
  float lowU = 1, highU = 0, lowV = 1, highV = 0;
  for (const auto& face : Faces(dome.Dome()))
    for (const Corner& c : face) {
      lowU = std::min(lowU, c.tu), highU = std::max(highU, c.tu);
      lowV = std::min(lowV, c.tv), highV = std::max(highV, c.tv);
    }
  // Two texels of 256 are 2 / 256 = 0.0078125, and the upper limit is 1 minus that. Both
  // directions must reach their limits as well as respect them.
  EXPECT_FLOAT_EQ(lowU, 0.0078125f);
  EXPECT_FLOAT_EQ(highU, 0.9921875f);
  EXPECT_FLOAT_EQ(lowV, 0.0078125f);
  EXPECT_FLOAT_EQ(highV, 0.9921875f);
}

TEST_F(PanoramaTest, ABitmapTooSmallForTheBandIsSampledInTheMiddle) {
  TD3Panorama dome;
  // At a width of 2 the two-texel band would run from 2 / 2 = 1 down to 0, so its limits cross and
  // every u becomes 0.5. The height of 64 is large enough and keeps its band, 0.03125 to 0.96875.
  dome.SetTexture(Bitmap(2, 64).c_str(), 16, 0, nullptr);
  float lowV = 1, highV = 0;
  for (const auto& face : Faces(dome.Dome()))
    for (const Corner& c : face) {
      EXPECT_EQ(c.tu, 0.5f);
      lowV = std::min(lowV, c.tv), highV = std::max(highV, c.tv);
    }
  EXPECT_FLOAT_EQ(lowV, 2.0f / 64);
  EXPECT_FLOAT_EQ(highV, 1 - 2.0f / 64);
}

TEST_F(PanoramaTest, TheSkyAndGroundPicturesAreThePackagesResources) {
  const HMODULE package = duopanel::PackageModule();
  EXPECT_EQ(GetModuleHandleA("duopanel"), package);
  for (const char* name : {"SKY_BMP", "GROUND_BMP", "TD3PANEL"})
    EXPECT_NE(FindResourceA(package, name, RT_BITMAP), nullptr) << name;
  // A null module means the running program itself; the pictures must be found only through the
  // package's handle.
  EXPECT_EQ(FindResourceA(nullptr, "SKY_BMP", RT_BITMAP), nullptr) << "not the program's";
  TD3Panorama sky;
  sky.SetTexture("SKY_BMP", 16, 1, nullptr);
  IDirect3DRMFace2* face = nullptr;
  ASSERT_EQ(sky.Dome()->GetFace(0, &face), D3DRM_OK);
  IDirect3DRMTexture3* texture = nullptr;
  // GetTexture gives out a reference, so texture and face are both released at the end of the
  // test.
  ASSERT_EQ(face->GetTexture(&texture), D3DRM_OK);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetImage()->width, 256);
  EXPECT_EQ(texture->GetImage()->height, 256);
  texture->Release();
  face->Release();
}

TEST_F(PanoramaTest, ThePackagesComponentPictureIs24By24In16Colours) {
  const HMODULE package = duopanel::PackageModule();
  const HRSRC resource = FindResourceA(package, "TD3PANEL", RT_BITMAP);
  ASSERT_NE(resource, nullptr);
  const auto* dib = static_cast<const std::uint8_t*>(LockResource(LoadResource(package, resource)));
  // A bitmap resource is stored without the file header that the decoder expects, so the header is
  // put in front first.
  const auto file = win32::BmpFileFromPackedDib({dib, SizeofResource(package, resource)});
  ASSERT_TRUE(file.has_value());
  const auto image = win32::DecodeBmp(*file);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels->width, 24);
  EXPECT_EQ(image->pixels->height, 24);
  // Four bits per pixel can tell 16 colours apart.
  EXPECT_EQ(image->info.bitCount, 4);
}

TEST_F(PanoramaTest, ANewTextureReplacesAShownDomeAndReleasesTheOldOneOnce) {
  TD3Panorama dome;
  dome.SetTexture("no such picture", 16, 0, nullptr);
  dome.SetVisible(true);
  IDirect3DRMMeshBuilder3* old = dome.Dome();
  ASSERT_EQ(dome.FMeshVisual, old);
  // Held so that the final Release can show that neither the frame nor the model kept the old
  // dome.
  old->AddRef();
  dome.SetTexture("no such picture", 4, 0, nullptr);
  DWORD count = 0;
  ASSERT_EQ(dome.FFrame->GetVisuals(&count, nullptr), D3DRM_OK);
  // One visual, not two: the new dome took the old one's place in the frame.
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(dome.FMeshVisual, dome.Dome());
  EXPECT_EQ(dome.Dome()->GetFaceCount(), 96);
  EXPECT_EQ(old->Release(), 0u) << "the old dome is out of the frame and the model";
  // Hidden, the next dome is shown once the panorama is shown again.
  dome.SetVisible(false);
  dome.SetTexture("no such picture", 16, 0, nullptr);
  // While the panorama is hidden a new texture builds the dome but attaches nothing; the attaching
  // waits for SetVisible.
  EXPECT_EQ(dome.FMeshVisual, nullptr);
  dome.SetVisible(true);
  EXPECT_EQ(dome.FMeshVisual, dome.Dome());
  EXPECT_GT(dome.FRadius, 0);
}

TEST_F(PanoramaTest, ADestroyedPanoramaGivesBackItsDome) {
  auto dome = std::make_unique<TD3Panorama>();
  dome->SetTexture("no such picture", 16, 0, nullptr);
  dome->SetVisible(true);
  IDirect3DRMMeshBuilder3* mesh = dome->Dome();
  // The reference outlives the panorama, so a count of 0 below proves that the panorama, its frame
  // and its model all let go.
  mesh->AddRef();
  dome.reset();
  EXPECT_EQ(mesh->Release(), 0u);
}

}  // namespace

namespace {

// Needs no fixture, since it only reads a file from the tools' folder and makes no scene objects.
TEST(DefaultTexture, LiesBesideTheProgramsAs256By256Pixels) {
  const auto image = win32::ReadBmpFile(std::filesystem::path(DUOPANEL_TOOLS_DIR) / "deftxtr256.bmp");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels->width, 256);
  EXPECT_EQ(image->pixels->height, 256);
}

}  // namespace
