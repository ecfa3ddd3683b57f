// The panorama dome: its geometry, colours, texture and replacement.
#include <objects/d3_panorama.h>

#include <objects/d3_xmodel.h>
#include <package/package_module.h>
#include <support/d3drm_bringup.h>
#include <vcl/exceptions.h>
#include <vcl/sysutils.h>
#include <win32/resource.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr double kFullTurn = 6.284;      // as the dome was always cut: a little over 2 pi
constexpr double kQuarterTurn = 1.571;
constexpr double kWidestColumn = 0.628;  // radians
constexpr int kRings = 4;

// One corner as the mesh builder's AddTriangles takes it (format
// D3DRMFVF_TYPE | D3DRMFVF_COLOR | D3DRMFVF_TEXTURECOORDS).
struct DomeVertex {
  DWORD type;
  float x, y, z;
  D3DCOLOR color;
  float tu, tv;
};
static_assert(sizeof(DomeVertex) == 28);
constexpr DWORD kDomeFormat = D3DRMFVF_TYPE | D3DRMFVF_COLOR | D3DRMFVF_TEXTURECOORDS;
static_assert(kDomeFormat == 13);

// The limits of one texture coordinate: two texels in from either edge,
// or the middle for a bitmap too small to have such a band.
struct CoordinateRange {
  float low = 0, high = 1;
  bool limited = false;
  float Apply(float value) const {
    if (!limited) return value;
    if (low > high) return 0.5f;
    return value < low ? low : (value > high ? high : value);
  }
};

CoordinateRange RangeFor(DWORD texels) {
  CoordinateRange range;
  range.limited = true;
  if (texels < 4) {
    range.low = 1, range.high = 0;  // Apply gives 0.5
    return range;
  }
  range.low = 2.0f / static_cast<float>(texels);
  range.high = 1 - range.low;
  return range;
}

D3DCOLOR RingColor(int ring) {
  const double r = ring / static_cast<double>(kRings);
  const auto green = static_cast<D3DCOLOR>((0.8 - r) * 255);
  const auto blue = static_cast<D3DCOLOR>((1 - 0.5 * r) * 255);
  return 0xFF000000u | (green << 8) | blue;
}

// Columns per sector: the fewest that keep each at most 0.628 wide.
int ColumnsPer(double sectorAngle) {
  int k = 1;
  while (sectorAngle / k > kWidestColumn) ++k;
  return k;
}

IDirect3DRMTexture3* LoadDomeTexture(IDirect3DRM3* rm, const char* name, HMODULE module) {
  IDirect3DRMTexture3* texture = nullptr;
  if (name == nullptr) return nullptr;
  const HRESULT loaded = FileExists(name) ? rm->LoadTexture(name, &texture)
                                          : rm->LoadTextureFromResource(module, name, RT_BITMAP, &texture);
  return SUCCEEDED(loaded) ? texture : nullptr;
}

}  // namespace

TD3Panorama::TD3Panorama() : TD3Panorama(std::make_unique<TD3XModel>("", D3DRMLOAD_FIRST, nullptr, nullptr)) {}

TD3Panorama::TD3Panorama(std::unique_ptr<TD3XModel> model) : TD3Visual(model.get()), FOwnModel(std::move(model)) {}

TD3Panorama::~TD3Panorama() {
  // The model goes first; the dome stays in the frame until the frame goes.
  FOwnModel.reset();
  FModel = nullptr;
  FMeshVisual = nullptr;
}

IDirect3DRMMeshBuilder3* TD3Panorama::Dome() const {
  return FOwnModel->FLevels->Count() > 0 ? FOwnModel->Level(0) : nullptr;
}

void TD3Panorama::SetTexture(const char* name, int sectors, int mirror, void* module) {
  if (sectors < 1) sectors = 4;
  const HMODULE source = module != nullptr ? static_cast<HMODULE>(module) : duopanel::PackageModule();
  IDirect3DRM3* rm = GetD3DRM3();
  if (rm == nullptr) throw EExternalException("Panorama : Error creating mesh builder!");

  IDirect3DRMTexture3* texture = LoadDomeTexture(rm, name, source);
  CoordinateRange uRange, vRange;
  if (texture != nullptr) {
    if (const D3DRMIMAGE* image = texture->GetImage()) {
      uRange = RangeFor(static_cast<DWORD>(image->width));
      vRange = RangeFor(static_cast<DWORD>(image->height));
    }
  }

  const double sectorAngle = kFullTurn / sectors;
  const int columns = ColumnsPer(sectorAngle);

  IDirect3DRMMeshBuilder3* dome = nullptr;
  if (FAILED(rm->CreateMeshBuilder(&dome)) || dome == nullptr) {
    if (texture != nullptr) texture->Release();
    throw EExternalException("Panorama : Error creating mesh builder!");
  }

  const bool mirrored = (mirror & 1) != 0;
  for (int s = 0; s < sectors; ++s) {
    for (int r = 0; r < kRings; ++r) {
      const D3DCOLOR color = RingColor(r);
      for (int j = 0; j < columns; ++j) {
        const int corners[6][2] = {{j, r}, {j + 1, r + 1}, {j, r + 1}, {j, r}, {j + 1, r}, {j + 1, r + 1}};
        DomeVertex quad[6];
        for (int i = 0; i < 6; ++i) {
          const int c = corners[i][0], q = corners[i][1];
          const double a = s * sectorAngle + c * sectorAngle / columns;
          const double b = q * kQuarterTurn / kRings;
          float tu = static_cast<float>(c) / static_cast<float>(columns);
          const float tv = static_cast<float>(q) / kRings;
          if ((s & 1) != 0 && mirrored) tu = 1 - tu;
          quad[i] = {D3DRMVERTEX_LIST,
                     static_cast<float>(std::cos(b) * std::sin(a)),
                     static_cast<float>(std::sin(b)),
                     static_cast<float>(std::cos(b) * std::cos(a)),
                     color,
                     uRange.Apply(tu),
                     vRange.Apply(tv)};
        }
        // Clockwise as seen from inside the dome.
        std::swap(quad[1], quad[2]);
        std::swap(quad[4], quad[5]);
        dome->AddTriangles(0, kDomeFormat, 6, quad);
      }
    }
  }
  dome->SetQuality(D3DRMRENDER_UNLITFLAT);
  dome->Optimize(0);
  dome->GenerateNormals(1.0f, D3DRMGENERATENORMALS_PRECOMPACT);
  if (texture != nullptr) {
    const int faces = dome->GetFaceCount();
    for (int f = 0; f < faces; ++f) {
      IDirect3DRMFace2* face = nullptr;
      if (SUCCEEDED(dome->GetFace(static_cast<DWORD>(f), &face)) && face != nullptr) {
        face->SetTexture(texture);
        face->Release();
      }
    }
    texture->Release();
  }
  ReplaceDome(dome);
}

// The model's one level becomes `dome` (whose reference the model takes).
// A dome on show is taken out of the frame and the new one put in.
void TD3Panorama::ReplaceDome(IDirect3DRMMeshBuilder3* dome) {
  if (FMeshVisual != nullptr && FFrame != nullptr) FFrame->DeleteVisual(FMeshVisual);
  FMeshVisual = nullptr;
  TList& levels = *FOwnModel->FLevels;
  for (int i = 0; i < levels.Count(); ++i) FOwnModel->Level(i)->Release();
  levels.Clear();
  levels.Add(dome);
  if (FVisible) FOwnModel->AttachTo(this);
}
