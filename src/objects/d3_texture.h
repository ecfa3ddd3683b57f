// TD3Texture: the texture of a scene object: an immediate-mode texture
// (D3DTexture) named by a bitmap file, and the part of a source bitmap it
// shows (FRect of FBitmap, which the surface display sets).
//
// SetBitmapFile checks that the file is a bitmap and records its name; the
// texture surface is made from the name given at construction, by the next
// device change (D3DTexture::AfterDeviceCreated) or an explicit Load.
//
// Made anew for a device (D3DTexture::AfterDeviceCreated), a texture that
// shows a piece of a bitmap copies the piece again, so a device change does
// not turn it back into the picture of its file.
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

  // Copies FRect of FBitmap (edges included) into the texture and uploads
  // it. 0 without a bitmap, without texture surfaces or for a rectangle
  // without pixels.
  int CopyPiece();

  RECT FRect{};                // the part of FBitmap this texture shows
  TBitmap* FBitmap = nullptr;  // the source bitmap; not owned

 protected:
  // A texture that shows a piece of a bitmap takes it again.
  void Reloaded() override;

 private:
  AnsiString FBitmapFile;
};
