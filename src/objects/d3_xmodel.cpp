// Mesh-file models: discrete levels of detail and progressive meshes.
#include <objects/d3_xmodel.h>

#include <objects/d3_visual.h>
#include <objects/object_name.h>
#include <support/d3drm_bringup.h>
#include <support/sc_debug.h>
#include <support/service3d.h>
#include <vcl/exceptions.h>
#include <vcl/sysutils.h>

#include <cmath>

namespace {

// Records the bounding sphere of a mesh's box in the visual.
void RecordSphere(TD3Visual* visual, const D3DRMBOX& box) {
  // UpdateDetail measures the camera's distance from this centre and radius.
  Box2Radius(&box, &visual->FCenter, &visual->FRadius);
}

}  // namespace

// ---- TD3XModel ---------------------------------------------------------------

TD3XModel::TD3XModel(AnsiString fileName, DWORD loadOptions, D3DRMLOADTEXTURE3CALLBACK callback, void* argument)
    : FLevels(std::make_unique<TList>()) {
  if (fileName.empty()) return;
  // Progressive meshes are refused because LoadMesh reads into a mesh builder; TD3PMModel makes
  // the opposite test.
  if (!FileExists(fileName) || IsProgressiveMesh(fileName.c_str()))
    throw EExternalException(fileName + " : Error loading mesh!");
  IDirect3DRMMeshBuilder3* builder = LoadMesh(fileName.c_str(), loadOptions, callback, argument);
  if (builder == nullptr) return;
  FLevels->Add(builder);
  FName = ObjectName(builder);
}

TD3XModel::~TD3XModel() {
  // Gives back the reference LoadMesh returned for each level. Visuals hold the same pointers
  // without a reference of their own, so they must be gone or detached first.
  for (int i = 0; i < FLevels->Count(); ++i) Level(i)->Release();
}

IDirect3DRMMeshBuilder3* TD3XModel::LoadMesh(const char* fileName, DWORD loadOptions,
                                             D3DRMLOADTEXTURE3CALLBACK callback, void* argument) {
  IDirect3DRM3* rm = GetD3DRM3();
  IDirect3DRMMeshBuilder3* builder = nullptr;
  if (rm == nullptr || FAILED(rm->CreateMeshBuilder(&builder)) || builder == nullptr)
    throw EExternalException("Error creating mesh builder!");
  builder->SetQuality(D3DRMRENDER_GOURAUD);
  const HRESULT loaded = builder->Load(const_cast<char*>(fileName), nullptr, loadOptions, callback, argument);
  // Any result other than zero counts as a failure, even a success code. The builder is released
  // here because the caller gets only null.
  if (loaded != 0) {
    ReportDDError(loaded, "");
    builder->Release();
    return nullptr;
  }
  return builder;
}

void TD3XModel::AddDetailLevel(AnsiString fileName, DWORD loadOptions, D3DRMLOADTEXTURE3CALLBACK callback,
                               void* argument) {
  IDirect3DRMMeshBuilder3* builder = LoadMesh(fileName.c_str(), loadOptions, callback, argument);
  if (builder == nullptr) return;
  builder->SetName(ExtractFileName(fileName).c_str());
  FLevels->Add(builder);
  // With a single level there is nothing to choose, so detail stays disabled and UpdateDetail
  // returns early.
  if (FLevels->Count() > 1) {
    FDetailEnabled = true;
    // LevelFor relies on this ascending order. Sorting may change a level's index, but visuals
    // remember the builder's pointer, so those already showing one are not disturbed.
    FLevels->Sort([](void* a, void* b) {
      return static_cast<IDirect3DRMMeshBuilder3*>(a)->GetFaceCount() -
             static_cast<IDirect3DRMMeshBuilder3*>(b)->GetFaceCount();
    });
  }
}

int TD3XModel::LevelFor(float detail) const {
  const int levels = FLevels->Count();
  if (levels == 0) return -1;
  // Adding 0.5 makes the truncation below round to the nearest level. With 3 levels, detail 0.2
  // gives 0.9 and level 0, 0.5 gives 1.5 and level 1, and 0.8 gives 2.1 and level 2.
  const float position = static_cast<float>(levels - 1) * detail + 0.5f;
  // Both limits are applied before the cast, since converting a NaN or a float outside int's range
  // is undefined.
  if (!(position >= 1.0f)) return 0;  // also NaN
  if (position >= static_cast<float>(levels)) return levels - 1;
  return static_cast<int>(position);
}

void TD3XModel::AttachTo(TD3Visual* visual) {
  if (!visual->FVisible) {
    if (visual->FMeshVisual != nullptr) {
      // The builder is taken out of the frame but not released, because it belongs to the model
      // and other visuals may show it.
      if (visual->FFrame != nullptr) visual->FFrame->DeleteVisual(visual->FMeshVisual);
      visual->FMeshVisual = nullptr;
    }
    return;
  }
  const int index = LevelFor(visual->FDetail);
  if (index < 0) return;
  IDirect3DRMMeshBuilder3* level = Level(index);
  // Builders are compared by pointer, so a change of detail that rounds to the same level leaves
  // the frame alone.
  if (visual->FMeshVisual == level) return;
  // The sphere is measured only when a mesh is first attached or shown again after hiding.
  // Switching levels keeps it, so the distances in UpdateDetail do not jump with the level.
  if (visual->FMeshVisual == nullptr) {
    D3DRMBOX box{};
    if (SUCCEEDED(level->GetBox(&box))) RecordSphere(visual, box);
  } else if (visual->FFrame != nullptr) {
    visual->FFrame->DeleteVisual(visual->FMeshVisual);
  }
  visual->FMeshVisual = level;
  // Without a frame only the pointer is recorded.
  if (visual->FFrame != nullptr) visual->FFrame->AddVisual(level);
}

// ---- TD3PMModel --------------------------------------------------------------

TD3PMModel::TD3PMModel(AnsiString fileName) {
  IDirect3DRM3* rm = GetD3DRM3();
  if (fileName.empty()) return;
  if (!FileExists(fileName) || !IsProgressiveMesh(fileName.c_str()))
    throw EExternalException(fileName + " : Error loading mesh!");
  if (rm == nullptr || FAILED(rm->CreateProgressiveMesh(&FMesh)) || FMesh == nullptr) {
    FMesh = nullptr;
    throw EExternalException(fileName + " : Error creating mesh!");
  }
  if (FMesh->Load(const_cast<char*>(fileName.c_str()), nullptr, D3DRMLOAD_FIRST, nullptr, nullptr) != 0) {
    // The destructor does not run when a constructor throws, so the mesh must be released by hand
    // here.
    FMesh->Release();
    FMesh = nullptr;
    throw EExternalException(fileName + " : Error loading mesh!");
  }
  FMesh->SetQuality(D3DRMRENDER_GOURAUD);
  FName = ObjectName(FMesh);
  FDetailEnabled = true;
}

TD3PMModel::~TD3PMModel() {
  // This drops only the model's own mesh; the duplicates are separate references held by the
  // visuals.
  if (FMesh != nullptr) FMesh->Release();
}

void TD3PMModel::AttachTo(TD3Visual* visual) {
  if (!visual->FVisible) {
    if (visual->FMeshVisual != nullptr) {
      if (visual->FFrame != nullptr) visual->FFrame->DeleteVisual(visual->FMeshVisual);
      // Unlike a shared builder, the duplicate is this visual's own, so its reference is given up
      // here, after the frame has let go of it.
      visual->FMeshVisual->Release();
      visual->FMeshVisual = nullptr;
    }
    return;
  }
  // A duplicate is made once and kept while the visual stays visible. If duplication fails,
  // FMeshVisual stays null and the next call tries again.
  if (visual->FMeshVisual == nullptr && FMesh != nullptr) {
    IDirect3DRMProgressiveMesh* duplicate = nullptr;
    if (SUCCEEDED(FMesh->Duplicate(&duplicate)) && duplicate != nullptr) {
      visual->FMeshVisual = duplicate;
      if (visual->FFrame != nullptr) visual->FFrame->AddVisual(duplicate);
      D3DRMBOX box{};
      if (SUCCEEDED(duplicate->GetBox(&box))) RecordSphere(visual, box);
    }
  }
  // Runs on later calls too, which is how a visual already on show takes on a new FDetail. The
  // cast requires FMeshVisual to be a progressive mesh, so it must not still hold a TD3XModel's
  // builder.
  if (visual->FMeshVisual != nullptr)
    static_cast<IDirect3DRMProgressiveMesh*>(visual->FMeshVisual)->SetDetail(visual->FDetail);
}
