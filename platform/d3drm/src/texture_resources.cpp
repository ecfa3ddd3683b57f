// Textures from the bitmap resources of modules.
#include "retained_mode.h"

#include <win32/resource.h>

#include <cstring>
#include <string>

namespace d3drm {
namespace {

bool IsBitmapType(LPCSTR type) {
  if (type == nullptr) return true;
  if (IS_INTRESOURCE(type)) return type == RT_BITMAP;
  return std::strcmp(type, "#2") == 0;
}

// What a texture of a resource is called: its string name, or "#n".
std::string ResourceTextureName(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return name;
}

// A bitmap resource holds a packed DIB, which the bitmap decoder reads once
// it has the file header a .bmp file would put in front. Any other type holds
// a whole .bmp file.
HRESULT DecodeResource(std::span<const std::uint8_t> bytes, bool bitmapType, int* width, int* height,
                       std::vector<std::uint32_t>* pixels, bool* hasAlpha) {
  if (!bitmapType) return DecodeBitmap(bytes, width, height, pixels, hasAlpha);
  const auto file = win32::BmpFileFromPackedDib(bytes);
  if (!file) return D3DRMERR_BADFILE;
  return DecodeBitmap(*file, width, height, pixels, hasAlpha);
}

}  // namespace

HRESULT RetainedMode::LoadTextureFromResource(HMODULE module, LPCSTR name, LPCSTR type,
                                              IDirect3DRMTexture3** texture) {
  if (texture == nullptr) return D3DRMERR_BADVALUE;
  *texture = nullptr;
  if (name == nullptr) return D3DRMERR_BADVALUE;
  const bool bitmapType = IsBitmapType(type);
  const HRSRC resource = FindResourceA(module, name, type != nullptr ? type : RT_BITMAP);
  if (resource == nullptr) return D3DRMERR_NOTFOUND;
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, resource)));
  if (bytes == nullptr) return D3DRMERR_NOTFOUND;

  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  bool hasAlpha = false;
  const HRESULT decoded = DecodeResource({bytes, SizeofResource(module, resource)}, bitmapType, &width, &height,
                                         &pixels, &hasAlpha);
  if (FAILED(decoded)) return decoded;
  Texture* created = Texture::Create(width, height, std::move(pixels), hasAlpha, textureDefaults_.colors,
                                     textureDefaults_.shades);
  if (created == nullptr) return D3DRMERR_BADALLOC;
  created->SetName(ResourceTextureName(name).c_str());
  *texture = created;
  return D3DRM_OK;
}

}  // namespace d3drm
