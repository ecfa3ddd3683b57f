// TD3TriArray: drawing, showing in visuals' frames, Refresh.
#include <objects/d3_tri_array.h>

#include <control/stereo_control.h>
#include <objects/d3_visual.h>

#include <array>
#include <cassert>

namespace {

// One reference to an interface, released when it goes.
template <class Interface>
class Held {
 public:
  Held() = default;
  ~Held() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  // Hands out the address for a call that returns an interface. A second Receive would overwrite
  // the first pointer and lose its reference, hence the assert.
  Interface** Receive() {
    assert(pointer_ == nullptr);
    return &pointer_;
  }
  void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }
  Interface* operator->() const { return pointer_; }
  Interface* get() const { return pointer_; }

 private:
  Interface* pointer_ = nullptr;
};

// The device state a draw changes, taken when made and put back when gone:
// the ambient light level and the render states of the texture, its filters
// and the shading.
class DrawStates {
 public:
  // The device pointer is borrowed, with no AddRef, so whoever makes a DrawStates must keep the
  // device alive until it is gone.
  explicit DrawStates(IDirect3DDevice3* device) : device_(device) {
    device_->GetLightState(D3DLIGHTSTATE_AMBIENT, &ambient_);
    for (std::size_t i = 0; i < kStates.size(); ++i) device_->GetRenderState(kStates[i], &values_[i]);
  }
  ~DrawStates() {
    device_->SetLightState(D3DLIGHTSTATE_AMBIENT, ambient_);
    for (std::size_t i = 0; i < kStates.size(); ++i) device_->SetRenderState(kStates[i], values_[i]);
  }
  DrawStates(const DrawStates&) = delete;
  DrawStates& operator=(const DrawStates&) = delete;

 private:
  // values_ runs parallel to this list: a state added here is saved and restored with no other
  // change.
  static constexpr std::array<D3DRENDERSTATETYPE, 4> kStates{D3DRENDERSTATE_TEXTUREHANDLE, D3DRENDERSTATE_TEXTUREMAG,
                                                             D3DRENDERSTATE_TEXTUREMIN, D3DRENDERSTATE_SHADEMODE};
  IDirect3DDevice3* device_;
  DWORD ambient_ = 0;
  std::array<DWORD, kStates.size()> values_{};
};

}  // namespace

TD3TriArray::TD3TriArray(TStereoControl* panel, D3DVERTEX* vertices, int vertexCount, std::uint16_t* indices,
                         int indexCount)
    : FPanel(panel) {
  SetArrays(vertices, vertexCount, indices, indexCount);
}

TD3TriArray::~TD3TriArray() {
  // Each pass removes the last entry, so the loop ends when no frame holds the user visual. The
  // visual is copied out first, because StopShowingIn erases its entry.
  while (!FShownIn.empty()) {
    TD3Visual* visual = FShownIn.back().visual;
    StopShowingIn(FShownIn.size() - 1);
    // The visual would otherwise call a freed model when it changes.
    if (visual->FModel == static_cast<TD3Model*>(this)) {
      // The fields are written directly: SetVisible(false) would call AttachTo on the array being
      // destroyed.
      visual->FModel = nullptr;
      visual->FVisible = false;
    }
  }
}

void TD3TriArray::SetArrays(D3DVERTEX* vertices, int vertexCount, std::uint16_t* indices, int indexCount) {
  FVertices = vertices;
  FVertexCount = vertexCount;
  FIndices = indices;
  FIndexCount = indexCount;
}

bool TD3TriArray::Draw(IDirect3DRMDevice3* device, IDirect3DRMViewport2* viewport) {
  if (FVertices == nullptr || FIndices == nullptr || FVertexCount <= 0 || FIndexCount <= 0) return false;
  if (device == nullptr || viewport == nullptr) return true;

  // Locals are destroyed in reverse order, so these references outlive the saved states below, and
  // the device still exists when its states are put back. Every early return releases whatever was
  // received so far.
  Held<IDirect3DDevice> device1;
  Held<IDirect3DDevice3> d3d;
  Held<IDirect3DViewport> viewport1;
  Held<IDirect3DViewport2> view;
  if (FAILED(device->GetDirect3DDevice(device1.Receive())) || device1.get() == nullptr ||
      FAILED(device1->QueryInterface(IID_IDirect3DDevice3, d3d.ReceiveVoid())) || d3d.get() == nullptr)
    return true;
  if (FAILED(viewport->GetDirect3DViewport(viewport1.Receive())) || viewport1.get() == nullptr ||
      FAILED(viewport1->QueryInterface(IID_IDirect3DViewport2, view.ReceiveVoid())) || view.get() == nullptr)
    return true;
  if (FAILED(d3d->SetCurrentViewport(view.get()))) return true;

  // Taken before the first state is changed, so each return from here on restores the device, also
  // after a failed call.
  const DrawStates saved(d3d.get());
  if (FAILED(d3d->SetLightState(D3DLIGHTSTATE_AMBIENT, kDrawAmbient))) return true;
  // A texture or material without an object for this device: the device is
  // new, so everything is made again for it.
  if (!Visual::AdjustHandleForDevice(d3d.get())) Refresh();

  // The handle is read only now because Refresh may just have made the texture again; one read
  // earlier could belong to the old device.
  TD3Texture& texture = GetTexture();
  FMaterial.SetTextureHandle(texture.GetHandle());
  if (FAILED(FMaterial.SetAsCurrent(d3d.get()))) return true;
  const MaterialSelection lit(d3d.get(), FMaterial);
  if (FAILED(d3d->SetRenderState(D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_LINEAR)) ||
      FAILED(d3d->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD)))
    return true;
  // D3DVT_VERTEX means untransformed, unlit vertices, so Direct3D transforms them and lights them
  // with the material selected above. A triangle list takes three indices per triangle: an index
  // count of 6 draws two.
  d3d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DVT_VERTEX, FVertices, static_cast<DWORD>(FVertexCount),
                            FIndices, static_cast<DWORD>(FIndexCount), D3DDP_DONOTUPDATEEXTENTS);
  return true;
}

// Brings the record for this visual in line with its FVisible and FFrame. Repeating the call with
// neither changed does nothing, so the user visual is not added twice to one frame.
void TD3TriArray::AttachTo(TD3Visual* visual) {
  assert(visual != nullptr);
  std::size_t index = 0;
  while (index < FShownIn.size() && FShownIn[index].visual != visual) ++index;
  bool shown = index < FShownIn.size();
  IDirect3DRMFrame3* frame = visual->FFrame;
  // A visual that is still visible but has another frame is taken out of the old one here and
  // added to the new one below.
  if (shown && (!visual->FVisible || FShownIn[index].frame != frame)) {
    StopShowingIn(index);
    shown = false;
  }
  if (visual->FVisible && !shown && frame != nullptr && lpUserVisual != nullptr &&
      SUCCEEDED(frame->AddVisual(lpUserVisual))) {
    // This reference belongs to the FShownIn entry, and StopShowingIn releases it. When AddVisual
    // fails no entry is made, so a later AttachTo tries again.
    frame->AddRef();
    FShownIn.push_back({visual, frame});
  }
  // Visibility follows the whole list: with two visuals showing the array, hiding one leaves it
  // visible for the other.
  Visual::SetVisible(FShownIn.empty() ? 0 : 1);
}

void TD3TriArray::StopShowingIn(std::size_t index) {
  assert(index < FShownIn.size());
  // The frame is copied before the erase destroys its entry, and released last because
  // DeleteVisual still needs it. Erasing shifts later entries down, so indexes above this one are
  // no longer valid.
  IDirect3DRMFrame3* frame = FShownIn[index].frame;
  FShownIn.erase(FShownIn.begin() + static_cast<std::ptrdiff_t>(index));
  frame->DeleteVisual(lpUserVisual);
  frame->Release();
}

void TD3TriArray::Refresh() {
  if (FPanel == nullptr) return;
  // Without a device there is nothing to make textures and materials for, so the shared ones are
  // left untouched.
  const GraphInfo& gi = FPanel->Graph;
  if (gi.D3DDevice == nullptr) return;
  // Textures showing a piece of a bitmap take it again as they are made.
  D3DTexture::AfterDeviceCreated(gi);
  // Comes after the textures were made for the device, so that it works on the new one.
  GetTexture().Restore();
  Material::AfterDeviceCreated(gi);
}
