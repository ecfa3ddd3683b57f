// TD3TriArray: an indexed triangle list in the caller's memory (a surface
// block, say), drawn with immediate mode from inside the retained-mode
// scene. It is a user visual (Visual: the scene calls it back to draw) and
// a model (TD3Model: a scene object shows it like any mesh), so a visual
// shows it by putting its user visual into the visual's frame.
//
// Drawing uses the array's own material (grey, lit, with a texture), a
// fixed low ambient light level, Gouraud shading and linear texture
// magnification; it gives the device back with its ambient light level,
// lighting material, texture, shade mode and texture filters as it found
// them.
//
// The texture starts as the default texture; a texture that shows a piece
// of a bitmap (FRect of FBitmap, which the surface display sets) takes the
// piece again whenever it is made anew for a device (see TD3Texture).
//
// Ownership: the vertex and index arrays are not owned and must outlive
// the array (or be handed over again with SetArrays). Each frame the user
// visual was put into is held (one reference) until the visual that showed
// it hides, so that the array can always take its user visual out again:
// when the array goes, no frame keeps calling it back, and every visual
// still showing it is left without a model (hidden) instead of pointing at
// a freed one. A visual that holds the array while hidden is not known to
// it: the array must outlive such visuals (see d3_model.h).
//
// Threads: the control's thread only; Draw runs on it inside the scene's
// render call.
#pragma once

#include <objects/d3_material.h>
#include <objects/d3_model.h>
#include <scene/user_visual.h>

#include <cstdint>
#include <vector>

class TStereoControl;
class TD3Visual;

class TD3TriArray : public Visual, public TD3Model {
 public:
  // The colours of every array's material (TColor values) and its power.
  static constexpr TColor kDiffuse = 0x808080;
  static constexpr TColor kAmbient = 0x808080;
  static constexpr TColor kSpecular = 0xC0C0C0;
  static constexpr float kPower = 5.0f;
  static constexpr TColor kEmissive = 0x000000;
  // The device's ambient light level while an array draws.
  static constexpr DWORD kDrawAmbient = 0x37373737;

  // `panel` gives the graphics interfaces Refresh hands on; it may be null
  // (Refresh then does nothing). The arrays are not copied.
  TD3TriArray(TStereoControl* panel, D3DVERTEX* vertices, int vertexCount, std::uint16_t* indices,
              int indexCount);
  ~TD3TriArray() override;

  // Draws the triangles with the immediate-mode device behind `device`.
  // False, drawing nothing, without vertices or indices; otherwise true,
  // also when a device call fails (drawing then stops there).
  bool Draw(IDirect3DRMDevice3* device, IDirect3DRMViewport2* viewport) override;

  // Puts the user visual into the visual's frame while the visual is
  // visible, takes it out when it is not. The array can be seen while at
  // least one visual shows it.
  void AttachTo(TD3Visual* visual) override;
  // Makes every texture and material of the program again for the panel's
  // device (they are shared, so one array's Refresh serves all), then
  // restores this array's texture.
  virtual void Refresh();

  // Hands over new arrays (the old ones are no longer read).
  void SetArrays(D3DVERTEX* vertices, int vertexCount, std::uint16_t* indices, int indexCount);

  TD3Material& GetMaterial() { return FMaterial; }
  TD3Texture& GetTexture() { return FMaterial.GetTexture(); }
  D3DVERTEX* GetVertices() const { return FVertices; }
  int GetVertexCount() const { return FVertexCount; }
  std::uint16_t* GetIndices() const { return FIndices; }
  int GetIndexCount() const { return FIndexCount; }
  // How many visuals show the array now.
  int ShownBy() const { return static_cast<int>(FShownIn.size()); }

  TStereoControl* FPanel = nullptr;

 private:
  // A visual showing the array, and the frame (held) the user visual is in.
  struct Showing {
    TD3Visual* visual;
    IDirect3DRMFrame3* frame;
  };
  void StopShowingIn(std::size_t index);

  D3DVERTEX* FVertices = nullptr;
  int FVertexCount = 0;
  std::uint16_t* FIndices = nullptr;
  int FIndexCount = 0;
  TD3Material FMaterial{kDiffuse, kAmbient, kSpecular, kPower, kEmissive};
  std::vector<Showing> FShownIn;
};
