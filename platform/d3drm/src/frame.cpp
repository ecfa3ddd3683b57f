// Frames: the hierarchy, visuals, lights, colours and scene properties.
#include "frame.h"

#include <d3drm/d3drm_math.h>

#include "light.h"

#include <algorithm>
#include <new>

namespace d3drm {

// The parent's list holds a counted reference to the child, while parent_ is a bare pointer, so
// the two do not keep each other alive in a cycle.
Frame* Frame::Create(Frame* parent) {
  Frame* frame = new (std::nothrow) Frame();
  if (frame != nullptr && parent != nullptr) {
    frame->parent_ = parent;
    parent->children_.push_back(ComPtr<Frame>(frame));
  }
  return frame;
}

Frame::~Frame() {
  // Children can outlive this frame when someone else holds them. Without this their parent_ would
  // dangle, and the next walk up the tree would read freed memory.
  for (const auto& child : children_) child->parent_ = nullptr;
}

// Gives null both for a null pointer and for an object of another class, so callers that must tell
// the two apart check the pointer first.
Frame* Frame::From(IDirect3DRMFrame3* frame) { return dynamic_cast<Frame*>(frame); }

void* Frame::FindInterface(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_IDirect3DRMObject || iid == IID_IDirect3DRMVisual ||
      iid == IID_IDirect3DRMFrame3)
    return static_cast<IDirect3DRMFrame3*>(this);
  return nullptr;
}

Frame* Frame::Root() {
  Frame* frame = this;
  while (frame->parent_ != nullptr) frame = frame->parent_;
  return frame;
}

bool Frame::IsAncestorOrSelf(const Frame* frame) const {
  for (const Frame* f = this; f != nullptr; f = f->parent_)
    if (f == frame) return true;
  return false;
}

void Frame::Detach(Frame* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) {
    // The back pointer is cleared before the erase, because the child may no longer exist
    // afterwards.
    child->parent_ = nullptr;
    children_.erase(it);  // may release the child's last reference
  }
}

HRESULT Frame::AddChild(IDirect3DRMFrame3* childInterface) {
  Frame* child = From(childInterface);
  // Refuses a child that is this frame or one above it, since a loop would make Root and World
  // climb for ever. With A over B over C, adding A to C fails because the climb from C reaches A.
  if (child == nullptr || IsAncestorOrSelf(child)) return D3DRMERR_BADVALUE;
  // Adding a child again succeeds without a second entry, and its place in the list stays the
  // same.
  if (child->parent_ == this) return D3DRM_OK;
  ComPtr<Frame> keep(child);  // the old parent may hold the only reference
  // A frame has one parent at a time, so it leaves the old list first. Its local transform is not
  // adjusted: under a parent placed elsewhere, it moves in world terms.
  if (child->parent_ != nullptr) child->parent_->Detach(child);
  child->parent_ = this;
  children_.push_back(keep);
  return D3DRM_OK;
}

HRESULT Frame::DeleteChild(IDirect3DRMFrame3* childInterface) {
  Frame* child = From(childInterface);
  if (child == nullptr || child->parent_ != this) return D3DRMERR_BADVALUE;
  Detach(child);
  return D3DRM_OK;
}

// The array gets its own copy of the list, so children added or removed later do not show in it.
HRESULT Frame::GetChildren(IDirect3DRMFrameArray** children) {
  if (children == nullptr) return D3DRMERR_BADVALUE;
  *children = FrameArray::Create(children_);
  return *children != nullptr ? D3DRM_OK : D3DRMERR_BADALLOC;
}

// For a root frame this succeeds and stores null; otherwise the caller gets a counted reference to
// release.
HRESULT Frame::GetParent(IDirect3DRMFrame3** parent) {
  if (parent == nullptr) return D3DRMERR_BADVALUE;
  *parent = parent_;
  if (parent_ != nullptr) parent_->AddRef();
  return D3DRM_OK;
}

HRESULT Frame::GetScene(IDirect3DRMFrame3** scene) {
  if (scene == nullptr) return D3DRMERR_BADVALUE;
  HandOut(Root(), scene);
  return D3DRM_OK;
}

HRESULT Frame::AddVisual(IUnknown* visual) {
  if (visual == nullptr) return D3DRMERR_BADVALUE;
  // Identity is the object's IUnknown, whichever interface was passed.
  IUnknown* identity = nullptr;
  if (FAILED(visual->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))))
    return D3DRMERR_BADOBJECT;
  // QueryInterface has already added a reference, and Adopt takes that one over instead of adding
  // another.
  ComPtr<IUnknown> held = ComPtr<IUnknown>::Adopt(identity);
  // A visual is listed once however often it is added, so a single DeleteVisual removes it.
  if (std::find(visuals_.begin(), visuals_.end(), held) == visuals_.end()) visuals_.push_back(held);
  return D3DRM_OK;
}

HRESULT Frame::DeleteVisual(IUnknown* visual) {
  if (visual == nullptr) return D3DRMERR_BADVALUE;
  IUnknown* identity = nullptr;
  if (FAILED(visual->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))))
    return D3DRMERR_BADOBJECT;
  identity->Release();  // the frame's own reference keeps it alive, if it has it
  // From here on identity serves only as an address to compare with the list.
  auto it = std::find(visuals_.begin(), visuals_.end(), identity);
  if (it == visuals_.end()) return D3DRMERR_NOTFOUND;
  visuals_.erase(it);
  return D3DRM_OK;
}

HRESULT Frame::GetVisuals(LPDWORD count, IUnknown** visuals) {
  if (count == nullptr) return D3DRMERR_BADVALUE;
  if (visuals == nullptr) {
    *count = static_cast<DWORD>(visuals_.size());
    return D3DRM_OK;
  }
  // A short array is filled as far as it goes, without an error: with five visuals and *count at
  // 3, three are handed out and *count stays 3. A caller that wants them all asks for the count
  // first with a null array.
  const DWORD stored = std::min<DWORD>(*count, static_cast<DWORD>(visuals_.size()));
  for (DWORD i = 0; i < stored; ++i) HandOut(visuals_[i].get(), &visuals[i]);
  *count = stored;
  return D3DRM_OK;
}

HRESULT Frame::AddLight(IDirect3DRMLight* lightInterface) {
  Light* light = dynamic_cast<Light*>(lightInterface);
  if (light == nullptr) return D3DRMERR_BADVALUE;
  if (std::find(lights_.begin(), lights_.end(), light) == lights_.end()) lights_.push_back(ComPtr<Light>(light));
  return D3DRM_OK;
}

HRESULT Frame::DeleteLight(IDirect3DRMLight* lightInterface) {
  auto it = std::find(lights_.begin(), lights_.end(), dynamic_cast<Light*>(lightInterface));
  // A light of another class casts to null, which AddLight does not let into the list, so it too
  // ends as not found.
  if (lightInterface == nullptr || it == lights_.end()) return D3DRMERR_NOTFOUND;
  lights_.erase(it);
  return D3DRM_OK;
}

HRESULT Frame::SetColor(D3DCOLOR color) {
  color_ = color;
  return D3DRM_OK;
}

HRESULT Frame::SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) {
  return SetColor(D3DRMCreateColorRGB(red, green, blue));
}

HRESULT Frame::SetMaterialMode(D3DRMMATERIALMODE mode) {
  // An enum argument can carry a number outside its named values. The range test relies on these
  // two names being the lowest and highest modes.
  if (mode < D3DRMMATERIAL_FROMMESH || mode > D3DRMMATERIAL_FROMFRAME) return D3DRMERR_BADVALUE;
  materialMode_ = mode;
  return D3DRM_OK;
}

HRESULT Frame::SetSceneBackground(D3DCOLOR color) {
  // Written to this frame's own scene_ and not passed up to the root, so a call on a child leaves
  // the root's background as it was. The fog setters work the same way.
  scene_.background = color;
  return D3DRM_OK;
}

HRESULT Frame::SetSceneBackgroundRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) {
  return SetSceneBackground(D3DRMCreateColorRGB(red, green, blue));
}

HRESULT Frame::SetSceneFogEnable(BOOL enable) {
  // Any non-zero BOOL counts as on; a 2 passed in is read back as 1.
  scene_.fogEnabled = enable != FALSE;
  return D3DRM_OK;
}

HRESULT Frame::SetSceneFogColor(D3DCOLOR color) {
  scene_.fogColor = color;
  return D3DRM_OK;
}

HRESULT Frame::SetSceneFogMode(D3DRMFOGMODE mode) {
  if (mode < D3DRMFOG_LINEAR || mode > D3DRMFOG_EXPONENTIALSQUARED) return D3DRMERR_BADVALUE;
  scene_.fogMode = mode;
  return D3DRM_OK;
}

HRESULT Frame::SetSceneFogParams(D3DVALUE start, D3DVALUE end, D3DVALUE density) {
  // Written as a negated comparison so that NaN fails too; density < 0 would let it through.
  if (!(density >= 0)) return D3DRMERR_BADVALUE;
  scene_.fogStart = start;
  scene_.fogEnd = end;
  scene_.fogDensity = density;
  return D3DRM_OK;
}

HRESULT Frame::GetSceneFogParams(LPD3DVALUE start, LPD3DVALUE end, LPD3DVALUE density) {
  // Each output is optional, so a caller can ask for just one of the three.
  if (start != nullptr) *start = scene_.fogStart;
  if (end != nullptr) *end = scene_.fogEnd;
  if (density != nullptr) *density = scene_.fogDensity;
  return D3DRM_OK;
}

// ---- Frame arrays ---------------------------------------------------------------

FrameArray* FrameArray::Create(std::vector<ComPtr<Frame>> frames) {
  return new (std::nothrow) FrameArray(std::move(frames));
}

void* FrameArray::FindInterface(REFIID iid) {
  return iid == IID_IUnknown ? static_cast<IDirect3DRMFrameArray*>(this) : nullptr;
}

HRESULT FrameArray::GetElement(DWORD index, IDirect3DRMFrame3** frame) {
  if (frame == nullptr) return D3DRMERR_BADVALUE;
  if (index >= frames_.size()) {
    *frame = nullptr;
    return D3DRMERR_BADVALUE;
  }
  HandOut(frames_[index].get(), frame);
  return D3DRM_OK;
}

}  // namespace d3drm
