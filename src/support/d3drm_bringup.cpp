// InitD3D and the process-wide DirectDraw and retained-mode state.
#include "d3drm_bringup.h"

#include "floating_point.h"
#include "sc_debug.h"

#include <win32/error.h>
#include <win32/message_box.h>
#include <win32/module.h>

DirectDrawCreateFunction ptrDirectDrawCreate = nullptr;
DirectDrawCreateClipperFunction ptrDirectDrawCreateClipper = nullptr;

namespace {

// The source name in this unit's error reports.
constexpr char kSourceName[] = "Service3d";

constexpr int kRequiredDXVersion = 6;

using Direct3DRMCreateFunction = HRESULT (*)(LPDIRECT3DRM* object);

HMODULE directDrawModule = nullptr;
HMODULE retainedModeModule = nullptr;
IDirect3DRM* retainedMode = nullptr;
IDirect3DRM3* retainedMode3 = nullptr;

template <class Function>
Function Entry(HMODULE module, LPCSTR name) {
  return reinterpret_cast<Function>(GetProcAddress(module, name));
}

// Both entries, or neither: half a DirectDraw is none.
void BindDirectDraw() {
  if (directDrawModule == nullptr) directDrawModule = LoadLibraryA("ddraw.dll");
  ptrDirectDrawCreate = nullptr;
  ptrDirectDrawCreateClipper = nullptr;
  if (directDrawModule == nullptr) return;
  auto create = Entry<DirectDrawCreateFunction>(directDrawModule, "DirectDrawCreate");
  auto createClipper = Entry<DirectDrawCreateClipperFunction>(directDrawModule, "DirectDrawCreateClipper");
  if (create == nullptr || createClipper == nullptr) return;
  ptrDirectDrawCreate = create;
  ptrDirectDrawCreateClipper = createClipper;
}

// The result code for the thread's last module error (FACILITY_WIN32).
HRESULT LastErrorResult() { return MAKE_HRESULT(1, 7, GetLastError() & 0xFFFF); }

// Calls the retained-mode library's creation function into `object`.
HRESULT CallDirect3DRMCreate(LPDIRECT3DRM* object) {
  if (retainedModeModule == nullptr) retainedModeModule = LoadLibraryA("d3drm.dll");
  if (retainedModeModule == nullptr) return LastErrorResult();
  auto create = Entry<Direct3DRMCreateFunction>(retainedModeModule, MAKEINTRESOURCEA(kDirect3DRMCreateOrdinal));
  if (create == nullptr) return LastErrorResult();
  const HRESULT result = create(object);
  if (SUCCEEDED(result) && *object == nullptr) return DDERR_GENERIC;
  return result;
}

template <class Interface>
void ReleaseAndClear(Interface*& pointer) {
  if (pointer == nullptr) return;
  pointer->Release();
  pointer = nullptr;
}

void FreeAndClear(HMODULE& module) {
  if (module == nullptr) return;
  FreeLibrary(module);
  module = nullptr;
}

}  // namespace

void InitD3D() {
  MaskFloatingPointExceptions();
  D3DWindowCreateD3DRM();
}

int D3DWindowCreateD3DRM() {
  BindDirectDraw();
  if (ptrDirectDrawCreate == nullptr || ptrDirectDrawCreateClipper == nullptr) {
    // Without DirectDraw there is no 3D: say so, and let the program go on.
    dprintf(1, "ddraw.dll or its DirectDrawCreate or DirectDrawCreateClipper entry is missing");
    return 0;
  }
  if (retainedMode == nullptr || retainedMode3 == nullptr) {
    if (GetDXVersion() < kRequiredDXVersion) {
      MessageBoxA(nullptr, "This Application requires DX 6.0 or greater\r\nin order to run.", "Error", MB_OK);
      return 0;
    }
    if (CreateD3DRM() != 0) {
      MessageBoxA(nullptr, "Can't create D3DRM object.", "Error", MB_OK);
      return 0;
    }
  }
  return 1;
}

int D3DWindowDestroyD3DRM() {
  DestroyD3DRM();
  FreeAndClear(retainedModeModule);
  if (directDrawModule != nullptr) {
    FreeAndClear(directDrawModule);
    ptrDirectDrawCreate = nullptr;
    ptrDirectDrawCreateClipper = nullptr;
  }
  return 1;
}

IDirect3DRM* GetD3DRM() {
  if (retainedMode == nullptr) CreateD3DRM();
  return retainedMode;
}

IDirect3DRM3* GetD3DRM3() {
  if (retainedMode3 == nullptr) CreateD3DRM();
  return retainedMode3;
}

HRESULT CreateD3DRM() {
  // The two interfaces are held together or not at all; once they are, the
  // process has its one object and there is nothing to create.
  if (retainedMode3 != nullptr) return 0;
  HRESULT result = CallDirect3DRMCreate(&retainedMode);
  if (FAILED(result)) {
    retainedMode = nullptr;
    ReportDDError(result, "File = %s, Line = #%ld\n", kSourceName, __LINE__);
    return result;
  }
  result = retainedMode->QueryInterface(IID_IDirect3DRM3, reinterpret_cast<void**>(&retainedMode3));
  if (FAILED(result)) {
    retainedMode3 = nullptr;
    ReleaseAndClear(retainedMode);
    ReportDDError(result, "File = %s, Line = #%ld\n", kSourceName, __LINE__);
    return result;
  }
  return 0;
}

void DestroyD3DRM() {
  ReleaseAndClear(retainedMode3);
  ReleaseAndClear(retainedMode);
}

int GetDXVersion() { return kRequiredDXVersion; }
