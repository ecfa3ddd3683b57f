/*
 * Hands strings to callers, who can ask for the size first and fetch the text second.
 */
#include "rm_object.h"

#include <cstring>

namespace d3drm {

HRESULT CopyName(const std::string& text, LPDWORD size, LPSTR buffer) {
  if (size == nullptr) return D3DRMERR_BADVALUE;
  // The size counts the terminating null, so "Cube" needs 5.
  const DWORD needed = static_cast<DWORD>(text.size() + 1);
  if (buffer == nullptr) {
    *size = needed;
    return D3DRM_OK;
  }
  if (*size < needed) return D3DRMERR_BADVALUE;
  std::memcpy(buffer, text.c_str(), needed);
  *size = needed;
  return D3DRM_OK;
}

}  // namespace d3drm
