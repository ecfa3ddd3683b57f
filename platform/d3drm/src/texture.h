// The texture object behind IDirect3DRMTexture3: an image of 32-bit pixels,
// which devices copy into texture surfaces of their own.
#pragma once

#include <d3drm/d3drm_texture.h>

#include "rm_object.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace d3drm {

class Texture final : public RMObject<IDirect3DRMTexture3> {
 public:
  // Pixels are 0xAARRGGBB, top row first; `hasAlpha` says whether the top
  // byte means anything. Null when out of memory.
  static Texture* Create(int width, int height, std::vector<std::uint32_t> pixels, bool hasAlpha,
                         DWORD colors, DWORD shades);

  HRESULT Changed(DWORD flags, DWORD rectangleCount, LPRECT rectangles) override;
  HRESULT SetColors(DWORD colors) override;
  HRESULT SetShades(DWORD shades) override;
  HRESULT SetDecalTransparency(BOOL transparent) override;
  HRESULT SetDecalTransparentColor(D3DCOLOR color) override;
  LPD3DRMIMAGE GetImage() override { return &image_; }
  DWORD GetShades() override { return shades_; }
  DWORD GetColors() override { return colors_; }
  BOOL GetDecalTransparency() override { return transparent_; }
  D3DCOLOR GetDecalTransparentColor() override { return transparentColor_; }

  int Width() const { return width_; }
  // Counts the changes of the pixels and of the transparency.
  std::uint64_t Version() const { return version_; }
  // The pixels with their alpha (opaque where the image has none), top row
  // first, and the colour key when decal transparency is on.
  const std::vector<std::uint32_t>& Pixels() const { return pixels_; }
  bool HasAlpha() const { return hasAlpha_; }
  int Height() const { return height_; }
  // Whether any texel is less than opaque.
  bool IsTranslucent();

 protected:
  void* FindInterface(REFIID iid) override;
  const char* ClassName() const override { return "Texture"; }
  IDirect3DRMObject* ObjectInterface() override { return this; }

 private:
  Texture(int width, int height, std::vector<std::uint32_t> pixels, bool hasAlpha, DWORD colors, DWORD shades);

  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
  bool hasAlpha_;
  D3DRMIMAGE image_{};
  DWORD colors_;
  DWORD shades_;
  BOOL transparent_ = FALSE;
  D3DCOLOR transparentColor_ = 0;

  int translucent_ = -1;  // unknown until asked
  std::uint64_t version_ = 0;
};

// The pixels of an image in this library's layout; D3DRMERR_BADVALUE for an
// image it cannot read (no pixels, a depth or layout it does not know).
HRESULT ConvertImage(const D3DRMIMAGE& image, std::vector<std::uint32_t>* pixels, bool* hasAlpha);

// Reads a .bmp file. D3DRMERR_FILENOTFOUND, D3DRMERR_BADFILE.
HRESULT ReadBitmapFile(const std::filesystem::path& path, int* width, int* height,
                       std::vector<std::uint32_t>* pixels, bool* hasAlpha);

// Decodes the bytes of a .bmp file held in memory. D3DRMERR_BADFILE.
HRESULT DecodeBitmap(std::span<const std::uint8_t> bmpFile, int* width, int* height,
                     std::vector<std::uint32_t>* pixels, bool* hasAlpha);

// The ramp settings that new textures start with.
struct TextureDefaults {
  DWORD colors = 8;
  DWORD shades = 16;
};

// A texture of a .bmp file, named `name`; *texture holds one reference.
HRESULT LoadTextureFile(const std::filesystem::path& path, const std::string& name,
                        const TextureDefaults& defaults, Texture** texture);

}  // namespace d3drm
