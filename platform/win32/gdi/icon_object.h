// The images behind an HICON / HCURSOR and the table that hands out handles.
#pragma once

#include <win32/icons.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace win32 {

// Immutable once made, so that copies and draws on other threads share it.
struct IconObject {
  bool isIcon = true;
  POINT hotSpot{0, 0};
  int width = 0;
  int height = 0;
  bool monochrome = false;             // the image came from a mask, not a colour bitmap
  std::vector<std::uint8_t> andBits;   // width * height, 0 or 1
  std::vector<COLORREF> image;         // width * height, the XOR colours

  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  }
};

// A new handle for the object; `shared` ones are never destroyed.
HICON RegisterIcon(std::shared_ptr<const IconObject> object, bool shared);
std::shared_ptr<const IconObject> FindIcon(HICON icon);
// False for an unknown handle; true, but keeping it, for a shared one.
bool DestroyIconHandle(HICON icon);

}  // namespace win32
