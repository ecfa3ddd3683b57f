/*
 * Holds a texture's pixels with a D3DRMIMAGE that describes the same memory, so that an
 * application can edit the image in place. Such edits go unnoticed until Changed is called, which
 * raises the version and forgets the cached translucency answer. The transparency setters raise
 * the version too.
 */
#include "texture.h"

#include <new>

namespace d3drm {

Texture* Texture::Create(int width, int height, std::vector<std::uint32_t> pixels, bool hasAlpha,
                         DWORD colors, DWORD shades) {
  return new (std::nothrow) Texture(width, height, std::move(pixels), hasAlpha, colors, shades);
}

Texture::Texture(int width, int height, std::vector<std::uint32_t> pixels, bool hasAlpha, DWORD colors,
                 DWORD shades)
    : width_(width), height_(height), pixels_(std::move(pixels)), hasAlpha_(hasAlpha), colors_(colors),
      shades_(shades) {
  image_.width = width;
  image_.height = height;
  image_.aspectx = 1;
  image_.aspecty = 1;
  image_.depth = 32;
  image_.rgb = TRUE;
  image_.bytes_per_line = width * 4;
  // The image borrows the vector's storage, so pixels_ must not be resized or reassigned while
  // image_ is in use.
  image_.buffer1 = pixels_.data();
  image_.red_mask = 0x00FF0000;
  image_.green_mask = 0x0000FF00;
  image_.blue_mask = 0x000000FF;
  // A zero mask tells readers of the image that the top byte is not alpha.
  image_.alpha_mask = hasAlpha ? 0xFF000000 : 0;
}

void* Texture::FindInterface(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_IDirect3DRMObject || iid == IID_IDirect3DRMVisual ||
      iid == IID_IDirect3DRMTexture3)
    return static_cast<IDirect3DRMTexture3*>(this);
  return nullptr;
}

HRESULT Texture::Changed(DWORD, DWORD, LPRECT) {
  ++version_;
  translucent_ = -1;
  return D3DRM_OK;
}

HRESULT Texture::SetColors(DWORD colors) {
  colors_ = colors;
  return D3DRM_OK;
}

HRESULT Texture::SetShades(DWORD shades) {
  shades_ = shades;
  return D3DRM_OK;
}

HRESULT Texture::SetDecalTransparency(BOOL transparent) {
  transparent_ = transparent ? TRUE : FALSE;
  ++version_;
  return D3DRM_OK;
}

HRESULT Texture::SetDecalTransparentColor(D3DCOLOR color) {
  transparentColor_ = color;
  ++version_;
  return D3DRM_OK;
}

bool Texture::IsTranslucent() {
  // The scan runs once and its answer is kept until Changed. A single texel such as 0x80FFFFFF is
  // enough, and an image without alpha is never scanned.
  if (translucent_ < 0) {
    translucent_ = 0;
    if (hasAlpha_) {
      for (std::uint32_t pixel : pixels_) {
        if ((pixel >> 24) != 0xFF) {
          translucent_ = 1;
          break;
        }
      }
    }
  }
  return translucent_ == 1;
}

}  // namespace d3drm
