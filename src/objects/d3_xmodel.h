// The models that load mesh files (unit Xmodel).
//
// TD3XModel keeps one mesh builder per level of detail, sorted by face
// count, fewest first: a visual's detail d (0 coarsest, 1 finest) shows
// level trunc((levels - 1) * d + 0.5). All of its visuals share the
// builders, which the model owns (one reference each).
//
// TD3PMModel keeps one progressive mesh. Each visual that shows it gets a
// duplicate of its own (held in the visual's FMeshVisual and released when
// the visual is hidden), so visuals of one model show different detail at
// once; the detail is continuous.
//
// Both load with render quality D3DRMRENDER_GOURAUD (solid, lit, Gouraud).
#pragma once

#include <objects/d3_model.h>

#include <d3drm/d3drm.h>
#include <vcl/list.h>

#include <memory>

class TD3XModel : public TD3Model {
 public:
  // An empty name makes a model without levels. A file that is missing or
  // holds a progressive mesh raises EExternalException "<name> : Error
  // loading mesh!"; a file the loader refuses leaves the model without
  // levels (the loader's error goes to the debugger).
  TD3XModel(AnsiString fileName, DWORD loadOptions, D3DRMLOADTEXTURE3CALLBACK callback, void* argument);
  ~TD3XModel() override;

  void AttachTo(TD3Visual* visual) override;

  // A builder of the file (one reference, the caller's), or null after
  // reporting the loader's error. EExternalException "Error creating mesh
  // builder!" without a retained-mode object or builder.
  IDirect3DRMMeshBuilder3* LoadMesh(const char* fileName, DWORD loadOptions, D3DRMLOADTEXTURE3CALLBACK callback,
                                    void* argument);
  // One more level, named after the file without its folder. A file that
  // does not load adds nothing.
  void AddDetailLevel(AnsiString fileName, DWORD loadOptions, D3DRMLOADTEXTURE3CALLBACK callback, void* argument);

  // The level a detail stands for, or -1 without levels.
  int LevelFor(float detail) const;
  IDirect3DRMMeshBuilder3* Level(int index) const {
    return static_cast<IDirect3DRMMeshBuilder3*>(FLevels->Items(index));
  }

  std::unique_ptr<TList> FLevels;  // each item one reference to an IDirect3DRMMeshBuilder3
};

class TD3PMModel : public TD3Model {
 public:
  // An empty name makes a model without mesh. EExternalException "<name> :
  // Error creating mesh!" when no progressive mesh can be made, "<name> :
  // Error loading mesh!" for a missing file, a file without a progressive
  // mesh, or one the loader refuses.
  explicit TD3PMModel(AnsiString fileName);
  ~TD3PMModel() override;

  void AttachTo(TD3Visual* visual) override;

  IDirect3DRMProgressiveMesh* FMesh = nullptr;  // one reference
};
