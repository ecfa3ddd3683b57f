// The process-wide 3D libraries: DirectDraw, bound at run time, and the one
// retained-mode object that every device window, scene, texture and model
// of the process shares.
//
// Each control calls InitD3D when it is loaded. The first call loads
// "ddraw.dll", looks up its two creation entries and creates the
// retained-mode object; later calls reuse both and only look the entries up
// again. Everything then lives until the process ends (nothing calls
// D3DWindowDestroyD3DRM in normal use). All of it runs on the main thread
// and takes no lock.
//
// The accessors hand out interfaces without adding references: callers use
// them and never release them.
#pragma once

#include <d3drm/d3drm.h>
#include <ddraw/ddraw_interfaces.h>

using DirectDrawCreateFunction = HRESULT (*)(GUID* driver, LPDIRECTDRAW* directDraw, IUnknown* outer);
using DirectDrawCreateClipperFunction = HRESULT (*)(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer);

// The entries "DirectDrawCreate" and "DirectDrawCreateClipper" of the loaded
// DirectDraw library; both null until InitD3D found both.
extern DirectDrawCreateFunction ptrDirectDrawCreate;
extern DirectDrawCreateClipperFunction ptrDirectDrawCreateClipper;

// Masks every floating-point exception of the calling thread (see
// floating_point.h), then D3DWindowCreateD3DRM, whose result it ignores.
void InitD3D();

// Binds DirectDraw and creates the retained-mode object where missing.
// 1 when both are there. 0 when DirectDraw or one of its entries is missing
// (a debugger line says so; no retained-mode object is made), and 0 after a
// message box captioned "Error" when the DirectX version is below 6 or the
// retained-mode object cannot be created. The program goes on without 3D.
int D3DWindowCreateD3DRM();

// Releases the retained-mode object and unloads both libraries, forgetting
// the entries. Returns 1.
int D3DWindowDestroyD3DRM();

// The retained-mode object's two interfaces, created on first use; null
// when it cannot be created.
IDirect3DRM* GetD3DRM();
IDirect3DRM3* GetD3DRM3();

// Creates the retained-mode object (through the creation function that
// "d3drm.dll" exports as ordinal 21) and its IDirect3DRM3 interface. Returns
// 0, or the failing code after reporting it with ReportDDError; after a
// failure neither interface is held.
HRESULT CreateD3DRM();

// Releases the IDirect3DRM3 interface, then the IDirect3DRM one.
void DestroyD3DRM();

// The major DirectX version: 6. Nothing is detected.
int GetDXVersion();
