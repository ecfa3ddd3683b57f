// A device window that hands the scene a viewport and a device which note
// every call the scene makes on them before passing it on to the real ones
// of an RMWindow; and the frame's motion ticks, seen through a moving frame.
#pragma once

#include <device/rm_window.h>

#include <string>
#include <vector>

namespace scene_test {

using CallLog = std::vector<std::string>;

// Wraps the viewport, the device and the window interface of an RMWindow so that selected calls
// leave a line in a log before they are forwarded. A RecordingWindow fills GraphInfo from the real
// window and then swaps in its own viewport and device, so whoever draws through that GraphInfo is
// recorded. All three recorders write to one CallLog, which keeps the order of calls across them.
// The RMWindow and the log are borrowed, so both must outlive the recorders. RECORD expands to a
// use of log_ and works only in classes that have that member.
#define RECORD(name) log_->push_back(name)

// A retained-mode object that hands everything to `real`, without counting
// references of its own: the recorders below override what they log.
template <class Interface>
class ForwardingObject : public Interface {
 public:
  // Stores a plain pointer and takes no reference, so the owner of the real object must keep it
  // alive for as long as this one is used.
  explicit ForwardingObject(Interface* real) : real_(real) {}
  // The query goes to the real object, so an interface obtained this way bypasses the recorder and
  // its calls are not logged. The reference it brings is counted on the real object.
  HRESULT QueryInterface(REFIID iid, void** object) override { return real_->QueryInterface(iid, object); }
  // The counts are constants because the recorders are members of RecordingWindow and must not
  // delete themselves. Release never reports 0, and a caller's AddRef and Release leave the real
  // object's count alone.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT AddDestroyCallback(D3DRMOBJECTCALLBACK c, void* a) override { return real_->AddDestroyCallback(c, a); }
  HRESULT DeleteDestroyCallback(D3DRMOBJECTCALLBACK c, void* a) override { return real_->DeleteDestroyCallback(c, a); }
  HRESULT SetAppData(DWORD data) override { return real_->SetAppData(data); }
  DWORD GetAppData() override { return real_->GetAppData(); }
  HRESULT SetName(LPCSTR name) override { return real_->SetName(name); }
  HRESULT GetName(LPDWORD size, LPSTR name) override { return real_->GetName(size, name); }
  HRESULT GetClassName(LPDWORD size, LPSTR name) override { return real_->GetClassName(size, name); }

 protected:
  Interface* real_;
};

class RecordingViewport final : public ForwardingObject<IDirect3DRMViewport2> {
 public:
  RecordingViewport(IDirect3DRMViewport2* real, CallLog* log) : ForwardingObject(real), log_(log) {}

  HRESULT Clear(DWORD flags) override {
    // The line is written before the call is forwarded, so a call that fails is still logged, and
    // anything logged during it comes after. The flags appear in decimal: flags of 3 give
    // "Clear(3)".
    RECORD("Clear(" + std::to_string(flags) + ")");
    return real_->Clear(flags);
  }
  HRESULT Render(IDirect3DRMFrame3* frame) override {
    RECORD("Render");
    return real_->Render(frame);
  }
  // Plain setters are forwarded without a line, so a test that compares whole logs is not
  // disturbed by them.
  HRESULT SetFront(D3DVALUE front) override { return real_->SetFront(front); }
  HRESULT SetBack(D3DVALUE back) override { return real_->SetBack(back); }
  HRESULT SetField(D3DVALUE field) override { return real_->SetField(field); }
  HRESULT SetUniformScaling(BOOL uniform) override { return real_->SetUniformScaling(uniform); }
  HRESULT SetCamera(IDirect3DRMFrame3* camera) override {
    // Cameras are logged by role, since their addresses differ from run to run and could not be
    // compared with fixed text. The left eye is tested first, and a frame that is neither eye
    // becomes "other".
    RECORD(std::string("SetCamera(") + (camera == left_ ? "left" : camera == right_ ? "right" : "other") + ")");
    return real_->SetCamera(camera);
  }
  HRESULT SetProjection(D3DRMPROJECTIONTYPE type) override { return real_->SetProjection(type); }
  HRESULT Transform(LPD3DRMVECTOR4D d, LPD3DVECTOR s) override { return real_->Transform(d, s); }
  HRESULT InverseTransform(LPD3DVECTOR d, LPD3DRMVECTOR4D s) override { return real_->InverseTransform(d, s); }
  HRESULT Configure(LONG x, LONG y, DWORD width, DWORD height) override {
    // Position comes first, then size, with no spaces: a viewport at 0,0 of 64 by 240 gives
    // "Configure(0,0,64,240)". Tests compare this text, so its format must stay stable.
    RECORD("Configure(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
           std::to_string(height) + ")");
    return real_->Configure(x, y, width, height);
  }
  HRESULT ForceUpdate(DWORD x1, DWORD y1, DWORD x2, DWORD y2) override {
    // The four numbers are two corners, not a position and a size as in Configure.
    RECORD("ForceUpdate(" + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
           std::to_string(y2) + ")");
    return real_->ForceUpdate(x1, y1, x2, y2);
  }
  HRESULT SetPlane(D3DVALUE l, D3DVALUE r, D3DVALUE b, D3DVALUE t) override { return real_->SetPlane(l, r, b, t); }
  HRESULT GetCamera(IDirect3DRMFrame3** camera) override { return real_->GetCamera(camera); }
  // This passes out the real viewport's device and not the RecordingDevice, so an Update made
  // through it leaves no line.
  HRESULT GetDevice(IDirect3DRMDevice3** device) override { return real_->GetDevice(device); }
  HRESULT GetPlane(LPD3DVALUE l, LPD3DVALUE r, LPD3DVALUE b, LPD3DVALUE t) override {
    return real_->GetPlane(l, r, b, t);
  }
  HRESULT Pick(LONG x, LONG y, IDirect3DRMPickedArray** picked) override { return real_->Pick(x, y, picked); }
  BOOL GetUniformScaling() override { return real_->GetUniformScaling(); }
  LONG GetX() override { return real_->GetX(); }
  LONG GetY() override { return real_->GetY(); }
  DWORD GetWidth() override { return real_->GetWidth(); }
  DWORD GetHeight() override { return real_->GetHeight(); }
  D3DVALUE GetField() override { return real_->GetField(); }
  D3DVALUE GetBack() override { return real_->GetBack(); }
  D3DVALUE GetFront() override { return real_->GetFront(); }
  D3DRMPROJECTIONTYPE GetProjection() override { return real_->GetProjection(); }
  HRESULT GetDirect3DViewport(IDirect3DViewport** viewport) override { return real_->GetDirect3DViewport(viewport); }

  // The frames serve only for comparison in SetCamera; they are not dereferenced and no reference
  // is taken.
  void NameEyes(IDirect3DRMFrame3* left, IDirect3DRMFrame3* right) {
    left_ = left;
    right_ = right;
  }

 private:
  CallLog* log_;
  IDirect3DRMFrame3* left_ = nullptr;
  IDirect3DRMFrame3* right_ = nullptr;
};

class RecordingDevice final : public ForwardingObject<IDirect3DRMDevice3> {
 public:
  RecordingDevice(IDirect3DRMDevice3* real, CallLog* log) : ForwardingObject(real), log_(log) {}

  HRESULT Update() override {
    // The one device call that is logged; in the shared log its place among the viewport's Render
    // and the window's Combine can be checked.
    RECORD("Update");
    return real_->Update();
  }
  HRESULT SetBufferCount(DWORD count) override { return real_->SetBufferCount(count); }
  DWORD GetBufferCount() override { return real_->GetBufferCount(); }
  HRESULT SetDither(BOOL dither) override { return real_->SetDither(dither); }
  BOOL GetDither() override { return real_->GetDither(); }
  HRESULT SetShades(DWORD shades) override { return real_->SetShades(shades); }
  DWORD GetShades() override { return real_->GetShades(); }
  HRESULT SetQuality(D3DRMRENDERQUALITY quality) override { return real_->SetQuality(quality); }
  D3DRMRENDERQUALITY GetQuality() override { return real_->GetQuality(); }
  HRESULT SetTextureQuality(D3DRMTEXTUREQUALITY quality) override { return real_->SetTextureQuality(quality); }
  D3DRMTEXTUREQUALITY GetTextureQuality() override { return real_->GetTextureQuality(); }
  DWORD GetWidth() override { return real_->GetWidth(); }
  DWORD GetHeight() override { return real_->GetHeight(); }
  DWORD GetTrianglesDrawn() override { return real_->GetTrianglesDrawn(); }
  D3DCOLORMODEL GetColorModel() override { return real_->GetColorModel(); }
  HRESULT SetRenderMode(DWORD flags) override { return real_->SetRenderMode(flags); }
  DWORD GetRenderMode() override { return real_->GetRenderMode(); }
  // The immediate-mode device handed out is the real one, so drawing done on it directly is not
  // recorded.
  HRESULT GetDirect3DDevice(IDirect3DDevice** device) override { return real_->GetDirect3DDevice(device); }
  HRESULT GetDirect3DDevice2(IDirect3DDevice2** device) override { return real_->GetDirect3DDevice2(device); }

 private:
  CallLog* log_;
};

#undef RECORD

// The window interface of a real RMWindow, with the viewport and device in
// its GraphInfo replaced by recording ones; the interleave is noted too.
class RecordingWindow final : public I_D3DWindow {
 public:
  // The real viewport and device are fetched once, here. The window must already have both, and a
  // recorder made before a device rebuild would go on forwarding to the old ones, so a new one is
  // needed afterwards.
  RecordingWindow(RMWindow* real, CallLog* log)
      : real_(real),
        log_(log),
        viewport_(real->GetD3DRMViewport(), log),
        device_(real->GetD3DRM3Device(), log) {
    // The eye cameras are also read once; a camera replaced later would be logged as "other".
    viewport_.NameEyes(real->GetCameraLeft(), real->GetCameraRight());
  }
  HRESULT I_AttachScene(I_Scene* scene) override { return real_->I_AttachScene(scene); }
  HRESULT I_DetachScene() override { return real_->I_DetachScene(); }
  void I_GetGraphInfo(GraphInfo& info) override {
    // The real window fills the structure first, because it would otherwise overwrite the two
    // pointers set below. The other fields stay as it left them. The two pointers refer to
    // members, so they are valid only while this RecordingWindow exists.
    real_->I_GetGraphInfo(info);
    info.D3DRMViewport = &viewport_;
    info.D3DRMDevice = &device_;
  }
  int I_Draw() override { return real_->I_Draw(); }
  HRESULT I_CombineInterlacedFrame() override {
    // Noted in the same log as the viewport's calls, so a test can check that the interleave comes
    // after both eyes have been rendered.
    log_->push_back("Combine");
    return real_->I_CombineInterlacedFrame();
  }
  int I_isValid() override { return real_->I_isValid(); }
  HRESULT I_GetSurfaceRect(RECT& rect) override { return real_->I_GetSurfaceRect(rect); }
  int I_NeedDXUpdateCall() override { return real_->I_NeedDXUpdateCall(); }
  void I_SetStereoBaseAndDistanse(float base, float distance) override {
    real_->I_SetStereoBaseAndDistanse(base, distance);
  }
  HRESULT I_StartSI() override { return real_->I_StartSI(); }
  HRESULT I_StopSI() override { return real_->I_StopSI(); }
  float I_Pick(int x, int y, IDirect3DRMFrame3** frame) override { return real_->I_Pick(x, y, frame); }

 private:
  RMWindow* real_;
  CallLog* log_;
  // Held by value: the recorders live and die with the window, whatever references callers believe
  // they hold.
  RecordingViewport viewport_;
  RecordingDevice device_;
};

}  // namespace scene_test
