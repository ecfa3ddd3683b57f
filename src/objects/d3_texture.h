// TD3Texture: the texture of a scene object: an immediate-mode texture
// (D3DTexture) named by a bitmap file, and the part of a source bitmap it
// shows (FRect of FBitmap, which the surface display sets).
//
// SetBitmapFile checks that the file is a bitmap and records its name; the
// texture surface is made from the name given at construction, by the next
// device change (D3DTexture::AfterDeviceCreated) or an explicit Load.
//
// Threads: the control's thread only.
#pragma once

#include <scene/d3d_texture.h>
#include <vcl/ansi_string.h>
#include <win32/types.h>

class TBitmap;

class TD3Texture : public D3DTexture {
 public:
  explicit TD3Texture(const AnsiString& bitmapFile);
  ~TD3Texture() override;

  // Reads `bitmapFile` as a bitmap and records its name. A file that cannot
  // be read raises the bitmap's error (EFOpenError, EInvalidGraphic) and
  // changes nothing.
  void SetBitmapFile(const AnsiString& bitmapFile);
  const AnsiString& GetBitmapFile() const { return FBitmapFile; }

  RECT FRect{};                // the part of FBitmap this texture shows
  TBitmap* FBitmap = nullptr;  // the source bitmap; not owned

 private:
  AnsiString FBitmapFile;
};
