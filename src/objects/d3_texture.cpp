#include "d3_texture.h"

#include <vcl/bitmap.h>

TD3Texture::TD3Texture(const AnsiString& bitmapFile) : D3DTexture(bitmapFile.c_str()), FBitmapFile(bitmapFile) {}

TD3Texture::~TD3Texture() = default;

void TD3Texture::SetBitmapFile(const AnsiString& bitmapFile) {
  TBitmap bitmap;
  bitmap.LoadFromFile(bitmapFile);
  FBitmapFile = bitmapFile;
}
