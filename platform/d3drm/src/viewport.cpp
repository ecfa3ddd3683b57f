// Retained-mode viewports: the rectangle, the view volume and the mapping
// between world, camera, clip space and pixels.
#include "viewport.h"

#include "picking.h"
#include "scene_renderer.h"

#include <cmath>
#include <new>

namespace d3drm {
namespace {

// Also refuses NaN and infinity, which a bare comparison with 0 would not do for infinity.
bool Positive(float value) { return std::isfinite(value) && value > 0; }

}  // namespace

HRESULT Viewport::Create(Device* device, Frame* camera, DWORD x, DWORD y, DWORD width, DWORD height,
                         Viewport** viewport) {
  *viewport = nullptr;
  // The rectangle must not be empty and must end inside the device. One that touches the right or
  // bottom edge exactly is accepted.
  if (width == 0 || height == 0 || x + width > device->GetWidth() || y + height > device->GetHeight())
    return D3DRMERR_BADVALUE;
  // Owned from here on, so each early return below releases the half-made viewport.
  ComPtr<Viewport> made = ComPtr<Viewport>::Adopt(new (std::nothrow) Viewport());
  if (!made) return D3DRMERR_BADALLOC;
  made->device_ = ComPtr<Device>(device);
  made->camera_ = ComPtr<Frame>(camera);
  made->x_ = static_cast<LONG>(x);
  made->y_ = static_cast<LONG>(y);
  made->width_ = width;
  made->height_ = height;
  IDirect3DViewport3* d3dViewport = nullptr;
  HRESULT result = device->Direct3D()->CreateViewport(&d3dViewport, nullptr);
  if (FAILED(result)) return result;
  // Adopt takes over the reference that CreateViewport handed out.
  made->d3dViewport_ = ComPtr<IDirect3DViewport3>::Adopt(d3dViewport);
  // Direct3D accepts viewport settings only once the viewport belongs to a device, so this has to
  // come before ApplyRectangle.
  if (FAILED(result = device->Direct3DDevice()->AddViewport(d3dViewport))) return result;
  if (FAILED(result = made->ApplyRectangle())) return result;
  *viewport = made.Detach();
  return D3DRM_OK;
}

Viewport::~Viewport() {
  // Create can fail before the Direct3D viewport exists, and the destructor still runs then.
  if (d3dViewport_ && device_) device_->Direct3DDevice()->DeleteViewport(d3dViewport_.get());
}

void* Viewport::FindInterface(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_IDirect3DRMObject || iid == IID_IDirect3DRMViewport2)
    return static_cast<IDirect3DRMViewport2*>(this);
  return nullptr;
}

HRESULT Viewport::ApplyRectangle() {
  // The clip volume is fixed at x and y from -1 to 1 and z from 0 to 1. The window, front and back
  // therefore act through Projection alone, and changing them needs no call to Direct3D.
  D3DVIEWPORT2 data{sizeof(D3DVIEWPORT2), static_cast<DWORD>(x_), static_cast<DWORD>(y_), width_, height_,
                    -1.0f, 1.0f, 2.0f, 2.0f, 0.0f, 1.0f};
  return d3dViewport_->SetViewport2(&data);
}

HRESULT Viewport::Configure(LONG x, LONG y, DWORD width, DWORD height) {
  // The signs are tested first, because a negative position would turn into a huge number in the
  // casts.
  if (x < 0 || y < 0 || width == 0 || height == 0 || static_cast<DWORD>(x) + width > device_->GetWidth() ||
      static_cast<DWORD>(y) + height > device_->GetHeight())
    return D3DRMERR_BADVALUE;
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
  return ApplyRectangle();
}

HRESULT Viewport::SetFront(D3DVALUE front) {
  // Together with SetBack this keeps 0 < front < back, which Projection relies on when it divides
  // by back - front. The order of calls matters: to go from 1 .. 100 to 200 .. 500, the back must
  // be set first.
  if (!Positive(front) || front >= back_) return D3DRMERR_BADVALUE;
  front_ = front;
  return D3DRM_OK;
}

HRESULT Viewport::SetBack(D3DVALUE back) {
  // No test against 0 is needed, since the front is already positive.
  if (!std::isfinite(back) || back <= front_) return D3DRMERR_BADVALUE;
  back_ = back;
  return D3DRM_OK;
}

HRESULT Viewport::SetField(D3DVALUE field) {
  if (!Positive(field)) return D3DRMERR_BADVALUE;
  field_ = field;
  // A new field drops the window given to SetPlane, so whichever was set last decides.
  plane_.reset();
  return D3DRM_OK;
}

HRESULT Viewport::SetUniformScaling(BOOL uniform) {
  uniform_ = uniform ? TRUE : FALSE;
  return D3DRM_OK;
}

HRESULT Viewport::SetProjection(D3DRMPROJECTIONTYPE type) {
  if (type != D3DRMPROJECT_PERSPECTIVE && type != D3DRMPROJECT_ORTHOGRAPHIC) return D3DRMERR_BADVALUE;
  projection_ = type;
  return D3DRM_OK;
}

HRESULT Viewport::SetPlane(D3DVALUE left, D3DVALUE right, D3DVALUE bottom, D3DVALUE top) {
  // The order is tested as a negated less-than, so an empty or reversed window is refused and
  // width and height in Projection stay above zero.
  if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(bottom) || !std::isfinite(top) ||
      !(left < right) || !(bottom < top))
    return D3DRMERR_BADVALUE;
  plane_ = PlaneWindow{left, right, bottom, top};
  return D3DRM_OK;
}

HRESULT Viewport::GetPlane(LPD3DVALUE left, LPD3DVALUE right, LPD3DVALUE bottom, LPD3DVALUE top) {
  if (left == nullptr || right == nullptr || bottom == nullptr || top == nullptr) return D3DRMERR_BADVALUE;
  // Reports the window as it was set, before the scaling that Window applies for uniform
  // viewports.
  const PlaneWindow plane = plane_.value_or(PlaneWindow{-field_, field_, -field_, field_});
  *left = plane.left;
  *right = plane.right;
  *bottom = plane.bottom;
  *top = plane.top;
  return D3DRM_OK;
}

HRESULT Viewport::SetCamera(IDirect3DRMFrame3* cameraInterface) {
  Frame* camera = Frame::From(cameraInterface);
  // An object that is not one of this library's frames is refused, and the current camera stays.
  if (camera == nullptr) return D3DRMERR_BADOBJECT;
  camera_ = ComPtr<Frame>(camera);
  return D3DRM_OK;
}

HRESULT Viewport::GetCamera(IDirect3DRMFrame3** camera) {
  if (camera == nullptr) return D3DRMERR_BADVALUE;
  *camera = camera_.get();
  // The caller receives its own reference. Without a camera the pointer is set to null and the
  // result is D3DRMERR_NOTFOUND.
  if (*camera != nullptr) (*camera)->AddRef();
  return *camera != nullptr ? D3DRM_OK : D3DRMERR_NOTFOUND;
}

HRESULT Viewport::GetDevice(IDirect3DRMDevice3** device) {
  if (device == nullptr) return D3DRMERR_BADVALUE;
  HandOut(device_.get(), device);
  return D3DRM_OK;
}

HRESULT Viewport::GetDirect3DViewport(IDirect3DViewport** viewport) {
  if (viewport == nullptr) return D3DRMERR_BADVALUE;
  return d3dViewport_->QueryInterface(IID_IDirect3DViewport, reinterpret_cast<void**>(viewport));
}

HRESULT Viewport::ForceUpdate(DWORD x1, DWORD y1, DWORD x2, DWORD y2) {
  // Equal corners pass; only reversed ones are refused.
  if (x2 < x1 || y2 < y1) return D3DRMERR_BADVALUE;
  device_->AddDirty({static_cast<LONG>(x1), static_cast<LONG>(y1), static_cast<LONG>(x2), static_cast<LONG>(y2)});
  return D3DRM_OK;
}

PlaneWindow Viewport::Window() const {
  PlaneWindow window = plane_.value_or(PlaneWindow{-field_, field_, -field_, field_});
  // Only the vertical extent is scaled. A field of 0.5 in a 640 x 480 viewport has an aspect of
  // 0.75, so the window is -0.5 .. 0.5 across and -0.375 .. 0.375 up.
  if (uniform_) {
    // One plane unit spans as many pixels up as across.
    const float aspect = static_cast<float>(height_) / static_cast<float>(width_);
    window.bottom *= aspect;
    window.top *= aspect;
  }
  return window;
}

// The camera's world matrix takes camera space to world space, so its inverse goes the other way.
// Without a camera the two spaces coincide.
Matrix Viewport::View() const { return raster::Inverse(camera_ ? camera_->World() : Matrix::Identity()); }

Matrix Viewport::Projection() const {
  const PlaneWindow w = Window();
  Matrix m;
  const float width = w.right - w.left, height = w.top - w.bottom;
  // The orthographic case maps left .. right and bottom .. top to -1 .. 1 and front .. back to 0
  // .. 1, and depth does not affect x or y.
  if (projection_ == D3DRMPROJECT_ORTHOGRAPHIC) {
    m.m[0][0] = 2 / width;
    m.m[3][0] = -(w.right + w.left) / width;
    m.m[1][1] = 2 / height;
    m.m[3][1] = -(w.top + w.bottom) / height;
    m.m[2][2] = 1 / (back_ - front_);
    m.m[3][2] = -front_ / (back_ - front_);
    return m;
  }
  // x / z at the front plane spans left .. right, y / z bottom .. top.
  const float q = back_ / (back_ - front_);
  m.m[0][0] = 2 * front_ / width;
  // The offset of an off-centre window is multiplied by z, so that it is constant after the
  // division by w.
  m.m[2][0] = -(w.right + w.left) / width;
  m.m[1][1] = 2 * front_ / height;
  m.m[2][1] = -(w.top + w.bottom) / height;
  m.m[2][2] = q;
  m.m[3][2] = -q * front_;
  // These two entries make w equal to the camera-space z, which is what makes distant things
  // smaller.
  m.m[2][3] = 1;
  m.m[3][3] = 0;
  return m;
}

// Pixel rows count downwards while y points up, hence 1 - y. In a viewport at x = 10 that is 100
// wide, an x of 0 lands on 10 + 50 = 60. Depth passes through unchanged.
Vec3 Viewport::ToScreen(Vec3 ndc) const {
  return {static_cast<float>(x_) + (ndc.x + 1) * 0.5f * static_cast<float>(width_),
          static_cast<float>(y_) + (1 - ndc.y) * 0.5f * static_cast<float>(height_), ndc.z};
}

// The exact inverse of ToScreen; InverseTransform depends on the two staying in step.
Vec3 Viewport::FromScreen(Vec3 screen) const {
  return {(screen.x - static_cast<float>(x_)) * 2 / static_cast<float>(width_) - 1,
          1 - (screen.y - static_cast<float>(y_)) * 2 / static_cast<float>(height_), screen.z};
}

HRESULT Viewport::Transform(LPD3DRMVECTOR4D destination, LPD3DVECTOR source) {
  if (destination == nullptr || source == nullptr) return D3DRMERR_BADVALUE;
  const raster::Vec4 clip = raster::TransformPoint(ToVec3(*source), View() * Projection());
  const float w = clip.w;
  // A point with w = 0 has no place on the screen and comes out as all zeros. Otherwise the pixel
  // position is multiplied by w again, so the caller divides: x = 60 at w = 4 is returned as 240.
  const Vec3 screen = w != 0 ? ToScreen({clip.x / w, clip.y / w, clip.z / w}) : Vec3{};
  *destination = {screen.x * w, screen.y * w, screen.z * w, w};
  return D3DRM_OK;
}

HRESULT Viewport::InverseTransform(LPD3DVECTOR destination, LPD3DRMVECTOR4D source) {
  // A zero w is refused because the pixel position is recovered by dividing by it.
  if (destination == nullptr || source == nullptr || source->w == 0) return D3DRMERR_BADVALUE;
  const float w = source->w;
  const Vec3 ndc = FromScreen({source->x / w, source->y / w, source->z / w});
  // Back through the projection: clip = (ndc * w, w).
  const Matrix toWorld = raster::Inverse(View() * Projection());
  const raster::Vec4 clip{ndc.x * w, ndc.y * w, ndc.z * w, w};
  // Written out in full because the vector has a w of its own, whereas TransformPoint was given
  // only three components above. Vectors are rows, so each result takes one column of the matrix.
  const raster::Vec4 world{
      clip.x * toWorld.m[0][0] + clip.y * toWorld.m[1][0] + clip.z * toWorld.m[2][0] + clip.w * toWorld.m[3][0],
      clip.x * toWorld.m[0][1] + clip.y * toWorld.m[1][1] + clip.z * toWorld.m[2][1] + clip.w * toWorld.m[3][1],
      clip.x * toWorld.m[0][2] + clip.y * toWorld.m[1][2] + clip.z * toWorld.m[2][2] + clip.w * toWorld.m[3][2],
      clip.x * toWorld.m[0][3] + clip.y * toWorld.m[1][3] + clip.z * toWorld.m[2][3] + clip.w * toWorld.m[3][3]};
  if (world.w == 0) return D3DRMERR_BADVALUE;
  *destination = {world.x / world.w, world.y / world.w, world.z / world.w};
  return D3DRM_OK;
}

HRESULT Viewport::Clear(DWORD flags) {
  // Flags outside D3DRMCLEAR_ALL fail the call before anything is cleared.
  if ((flags & ~D3DRMCLEAR_ALL) != 0) return D3DRMERR_BADVALUE;
  DWORD clear = 0;
  if (flags & D3DRMCLEAR_TARGET) clear |= D3DCLEAR_TARGET;
  // A request for the depth buffer is dropped when the device has none. If nothing else was asked
  // for, the call succeeds without clearing.
  if ((flags & D3DRMCLEAR_ZBUFFER) && device_->HasZBuffer()) clear |= D3DCLEAR_ZBUFFER;
  if (clear == 0) return D3DRM_OK;
  // The background belongs to the root of the camera's tree, whichever frame is rendered. Without
  // a camera it is opaque black.
  const D3DCOLOR background = camera_ ? camera_->Root()->Scene().background : 0xFF000000;
  D3DRECT area{x_, y_, x_ + static_cast<LONG>(width_), y_ + static_cast<LONG>(height_)};
  // A depth of 1.0 is the back of the view volume, so whatever is drawn next lies in front of it.
  return d3dViewport_->Clear2(1, &area, clear, background, 1.0f, 0);
}

HRESULT Viewport::Render(IDirect3DRMFrame3* frameInterface) {
  Frame* frame = Frame::From(frameInterface);
  if (frame == nullptr) return D3DRMERR_BADOBJECT;
  // Remembered before drawing, so Pick searches this tree even if the rendering fails. The
  // reference keeps the frame alive until another is rendered.
  lastRendered_ = ComPtr<Frame>(frame);
  return RenderFrameTree(*this, *frame);
}

HRESULT Viewport::Pick(LONG x, LONG y, IDirect3DRMPickedArray** picked) {
  if (picked == nullptr) return D3DRMERR_BADVALUE;
  *picked = nullptr;
  // A camera is required even when a tree has been rendered, and *picked is already null by then.
  if (!camera_) return D3DRMERR_BADOBJECT;
  // The frame tree rendered last, or else the scene the camera is in.
  Frame& scene = lastRendered_ ? *lastRendered_ : *camera_->Root();
  *picked = PickedArray::Create(PickAt(*this, scene, static_cast<float>(x), static_cast<float>(y)));
  return *picked != nullptr ? D3DRM_OK : D3DRMERR_BADALLOC;
}

}  // namespace d3drm
