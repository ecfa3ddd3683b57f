/*
 * Makes the library's objects for the application and holds the texture defaults they start from.
 * The creators check the out pointer first, then their arguments, and hand the new object's first
 * reference to the caller. Simple objects go through Deliver, which reads null as out of memory.
 * Devices, viewports and textures from files pass on a result code from their own creation
 * instead. Frames and devices that come in as interfaces are turned back into the library's
 * classes with From before use.
 */
#include "retained_mode.h"

#include "device.h"
#include "frame.h"
#include "light.h"
#include "material.h"
#include "mesh_builder.h"
#include "progressive_mesh.h"
#include "user_visual.h"
#include "viewport.h"

#include <new>

namespace d3drm {
namespace {

// Stores a newly made object (or null) and says how the creation went.
template <class Interface, class Object>
HRESULT Deliver(Object* created, Interface** out) {
  *out = created;
  // A new object starts with one reference, and that one becomes the caller's, so there is no
  // AddRef here.
  return created != nullptr ? D3DRM_OK : D3DRMERR_BADALLOC;
}

}  // namespace

RetainedMode* RetainedMode::Create() { return new (std::nothrow) RetainedMode(); }

// IUnknown is answered with the IDirect3DRM base whichever interface was asked, because COM
// compares IUnknown pointers to tell whether two interfaces belong to one object. The casts
// matter: the two bases lie at different addresses within the object.
HRESULT RetainedMode::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (riid == IID_IDirect3DRM || riid == IID_IUnknown) {
    *object = static_cast<IDirect3DRM*>(this);
  } else if (riid == IID_IDirect3DRM3) {
    *object = static_cast<IDirect3DRM3*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

// Relaxed order is enough to add a reference, since the caller must already hold one that keeps
// the object alive.
ULONG RetainedMode::AddRef() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG RetainedMode::Release() {
  // Acquire-release order lets the thread that deletes the object see what other threads wrote
  // before they let go. The count is kept in a local because the member is gone after the delete.
  const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

HRESULT RetainedMode::CreateFrame(IDirect3DRMFrame3* parentInterface, IDirect3DRMFrame3** frame) {
  if (frame == nullptr) return D3DRMERR_BADVALUE;
  *frame = nullptr;
  Frame* parent = nullptr;
  // A null parent is allowed and is passed on as null. A parent that Frame::From does not
  // recognise is an error, so it is not mistaken for no parent.
  if (parentInterface != nullptr && (parent = Frame::From(parentInterface)) == nullptr) return D3DRMERR_BADOBJECT;
  return Deliver(Frame::Create(parent), frame);
}

HRESULT RetainedMode::CreateMeshBuilder(IDirect3DRMMeshBuilder3** builder) {
  if (builder == nullptr) return D3DRMERR_BADVALUE;
  // The out pointer needs no clearing beforehand: Deliver writes it on success and on failure.
  return Deliver(MeshBuilder::Create(textureDefaults_), builder);
}

HRESULT RetainedMode::CreateProgressiveMesh(IDirect3DRMProgressiveMesh** mesh) {
  if (mesh == nullptr) return D3DRMERR_BADVALUE;
  // The mesh keeps its own copy of the defaults, so later changes to them do not reach it.
  return Deliver(ProgressiveMesh::Create(textureDefaults_), mesh);
}

HRESULT RetainedMode::CreateTexture(LPD3DRMIMAGE image, IDirect3DRMTexture3** texture) {
  if (texture == nullptr) return D3DRMERR_BADVALUE;
  *texture = nullptr;
  if (image == nullptr) return D3DRMERR_BADVALUE;
  std::vector<std::uint32_t> pixels;
  bool hasAlpha = false;
  // The conversion's own error code goes back to the caller, with the texture pointer already
  // null.
  const HRESULT converted = ConvertImage(*image, &pixels, &hasAlpha);
  if (FAILED(converted)) return converted;
  return Deliver(Texture::Create(image->width, image->height, std::move(pixels), hasAlpha, textureDefaults_.colors,
                                 textureDefaults_.shades),
                 texture);
}

HRESULT RetainedMode::CreateLight(D3DRMLIGHTTYPE type, D3DCOLOR color, IDirect3DRMLight** light) {
  if (light == nullptr) return D3DRMERR_BADVALUE;
  *light = nullptr;
  // Turned away here because Deliver could report a failed creation only as out of memory.
  if (!Light::IsValidType(type)) return D3DRMERR_BADVALUE;
  return Deliver(Light::Create(type, color), light);
}

HRESULT RetainedMode::CreateLightRGB(D3DRMLIGHTTYPE type, D3DVALUE red, D3DVALUE green, D3DVALUE blue,
                                     IDirect3DRMLight** light) {
  // CreateLight checks the type and the out pointer, so both entry points keep the same rules.
  return CreateLight(type, D3DRMCreateColorRGB(red, green, blue), light);
}

HRESULT RetainedMode::CreateMaterial(D3DVALUE power, IDirect3DRMMaterial2** material) {
  if (material == nullptr) return D3DRMERR_BADVALUE;
  return Deliver(Material::Create(power), material);
}

HRESULT RetainedMode::CreateDeviceFromSurface(LPGUID guid, IDirectDraw* directDraw, IDirectDrawSurface* surface,
                                              DWORD flags, IDirect3DRMDevice3** device) {
  if (device == nullptr) return D3DRMERR_BADVALUE;
  *device = nullptr;
  // No flag is supported, so a value other than 0 is refused.
  if (directDraw == nullptr || surface == nullptr || flags != 0) return D3DRMERR_BADVALUE;
  // A Device** cannot stand in for a pointer to an interface pointer. The local takes the class
  // pointer, and the assignment below converts it, with null staying null.
  Device* created = nullptr;
  const HRESULT result = Device::CreateOnSurface(guid, directDraw, surface, &created);
  *device = created;
  return result;
}

HRESULT RetainedMode::CreateDeviceFromClipper(IDirectDrawClipper* clipper, LPGUID guid, int width, int height,
                                              IDirect3DRMDevice3** device) {
  if (device == nullptr) return D3DRMERR_BADVALUE;
  *device = nullptr;
  Device* created = nullptr;
  const HRESULT result = Device::CreateOnClipper(clipper, guid, width, height, &created);
  *device = created;
  return result;
}

HRESULT RetainedMode::CreateViewport(IDirect3DRMDevice3* deviceInterface, IDirect3DRMFrame3* cameraInterface,
                                     DWORD x, DWORD y, DWORD width, DWORD height, IDirect3DRMViewport2** viewport) {
  if (viewport == nullptr) return D3DRMERR_BADVALUE;
  *viewport = nullptr;
  Device* device = Device::From(deviceInterface);
  Frame* camera = Frame::From(cameraInterface);
  // The viewport needs both a device and a camera; unlike a frame's parent, neither may be left
  // out.
  if (device == nullptr || camera == nullptr) return D3DRMERR_BADOBJECT;
  Viewport* created = nullptr;
  const HRESULT result = Viewport::Create(device, camera, x, y, width, height, &created);
  *viewport = created;
  return result;
}

HRESULT RetainedMode::CreateUserVisual(D3DRMUSERVISUALCALLBACK callback, void* argument,
                                       IDirect3DRMUserVisual** visual) {
  if (visual == nullptr) return D3DRMERR_BADVALUE;
  *visual = nullptr;
  // The callback is required, while the argument is handed on unchecked.
  if (callback == nullptr) return D3DRMERR_BADVALUE;
  return Deliver(UserVisual::Create(callback, argument), visual);
}

HRESULT RetainedMode::LoadTexture(LPCSTR fileName, IDirect3DRMTexture3** texture) {
  if (texture == nullptr) return D3DRMERR_BADVALUE;
  *texture = nullptr;
  if (fileName == nullptr) return D3DRMERR_BADVALUE;
  Texture* loaded = nullptr;
  const HRESULT result = LoadTextureFile(fileName, fileName, textureDefaults_, &loaded);
  *texture = loaded;
  return result;
}

HRESULT RetainedMode::SetDefaultTextureColors(DWORD colors) {
  // Zero is refused and leaves the earlier default standing. An accepted value is used for
  // textures created after this call.
  if (colors == 0) return D3DRMERR_BADVALUE;
  textureDefaults_.colors = colors;
  return D3DRM_OK;
}

HRESULT RetainedMode::SetDefaultTextureShades(DWORD shades) {
  if (shades == 0) return D3DRMERR_BADVALUE;
  textureDefaults_.shades = shades;
  return D3DRM_OK;
}

}  // namespace d3drm
