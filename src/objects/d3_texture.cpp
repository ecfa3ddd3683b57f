#include "d3_texture.h"

#include <vcl/bitmap.h>

#include <climits>
#include <cstdint>

TD3Texture::TD3Texture(const AnsiString& bitmapFile) : D3DTexture(bitmapFile.c_str()), FBitmapFile(bitmapFile) {}

TD3Texture::~TD3Texture() = default;

void TD3Texture::SetBitmapFile(const AnsiString& bitmapFile) {
  TBitmap bitmap;
  bitmap.LoadFromFile(bitmapFile);
  FBitmapFile = bitmapFile;
}

int TD3Texture::CopyPiece() {
  if (FBitmap == nullptr || FBitmap->Handle() == nullptr || GetDeviceSurface() == nullptr) return 0;
  // The rectangle may come from a file: its edges, both included, must
  // enclose at least one pixel and a size an int holds.
  const std::int64_t width = std::int64_t{FRect.right} - FRect.left + 1;
  const std::int64_t height = std::int64_t{FRect.bottom} - FRect.top + 1;
  if (width < 1 || height < 1 || width > INT_MAX || height > INT_MAX) return 0;
  return Copy(FBitmap->Handle(), FRect);
}

void TD3Texture::Reloaded() { CopyPiece(); }
