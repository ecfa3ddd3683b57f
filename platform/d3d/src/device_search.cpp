/*
 * Decides whether a device meets a search record and writes the result record for one that does.
 * DeviceMatches tests only the criteria whose flags are set, so a search without flags matches
 * either device. Result records come in several sizes, and the size of the two descriptions inside
 * is worked out from the record's dwSize. IsResultSize must therefore accept that size before
 * FillResult runs.
 */
#include "device_search.h"

#include <cstddef>
#include <cstring>

namespace d3d {
namespace {

constexpr DWORD kResultHeader = offsetof(D3DFINDDEVICERESULT, ddHwDesc);

// The two descriptions share what follows the header: header plus 344 bytes gives 172 each. A size
// below the header would wrap around, as DWORD is unsigned.
DWORD DescriptionSizeFor(DWORD resultSize) { return (resultSize - kResultHeader) / 2; }

// Every wanted bit must be offered: wanting 6 from an offer of 2 fails, and wanting 0 passes.
bool CapsCovered(DWORD wanted, DWORD offered) { return (wanted & offered) == wanted; }

bool PrimitiveCapsMatch(DWORD flags, const D3DPRIMCAPS& wanted, const D3DPRIMCAPS& offered) {
  struct Field {
    DWORD flag;
    DWORD D3DPRIMCAPS::*caps;
  };
  // Ties each search flag to the caps word it switches on; a word whose flag is not set is never
  // compared.
  static constexpr Field kFields[] = {
      {D3DFDS_MISCCAPS, &D3DPRIMCAPS::dwMiscCaps},
      {D3DFDS_RASTERCAPS, &D3DPRIMCAPS::dwRasterCaps},
      {D3DFDS_ZCMPCAPS, &D3DPRIMCAPS::dwZCmpCaps},
      {D3DFDS_ALPHACMPCAPS, &D3DPRIMCAPS::dwAlphaCmpCaps},
      {D3DFDS_SRCBLENDCAPS, &D3DPRIMCAPS::dwSrcBlendCaps},
      {D3DFDS_DSTBLENDCAPS, &D3DPRIMCAPS::dwDestBlendCaps},
      {D3DFDS_SHADECAPS, &D3DPRIMCAPS::dwShadeCaps},
      {D3DFDS_TEXTURECAPS, &D3DPRIMCAPS::dwTextureCaps},
      {D3DFDS_TEXTUREFILTERCAPS, &D3DPRIMCAPS::dwTextureFilterCaps},
      {D3DFDS_TEXTUREBLENDCAPS, &D3DPRIMCAPS::dwTextureBlendCaps},
      {D3DFDS_TEXTUREADDRESSCAPS, &D3DPRIMCAPS::dwTextureAddressCaps},
  };
  for (const Field& field : kFields)
    if ((flags & field.flag) && !CapsCovered(wanted.*field.caps, offered.*field.caps)) return false;
  return true;
}

}  // namespace

bool DeviceMatches(const D3DFINDDEVICESEARCH& search, DeviceKind kind, const DeviceDescriptions& descriptions) {
  const bool hardware = kind == DeviceKind::Hal;
  // Only the slot of the device's own kind is filled; the other one would fail nearly any
  // comparison.
  const D3DDEVICEDESC& desc = hardware ? descriptions.hardware : descriptions.software;
  if ((search.dwFlags & D3DFDS_GUID) && !(search.guid == GuidOf(kind))) return false;
  if ((search.dwFlags & D3DFDS_HARDWARE) && (search.bHardware != FALSE) != hardware) return false;
  // One shared colour model is enough here, unlike the caps words, which must be covered in full.
  if ((search.dwFlags & D3DFDS_COLORMODEL) && (search.dcmColorModel & desc.dcmColorModel) == 0) return false;
  const D3DPRIMCAPS& offered = (search.dwFlags & D3DFDS_LINES) ? desc.dpcLineCaps : desc.dpcTriCaps;
  return PrimitiveCapsMatch(search.dwFlags, search.dpcPrimCaps, offered);
}

bool IsResultSize(DWORD size) {
  // The first test keeps the subtraction from wrapping, and the second refuses an odd remainder
  // that the halving would round away.
  return size >= kResultHeader && (size - kResultHeader) % 2 == 0 && IsDescriptionSize(DescriptionSizeFor(size));
}

void FillResult(DeviceKind kind, const DeviceDescriptions& descriptions, D3DFINDDEVICERESULT* result) {
  const DWORD descSize = DescriptionSizeFor(result->dwSize);
  auto* bytes = reinterpret_cast<std::byte*>(result);
  result->guid = GuidOf(kind);
  // Works on copies because dwSize has to change to the size the caller's record uses.
  D3DDEVICEDESC hardware = descriptions.hardware;
  D3DDEVICEDESC software = descriptions.software;
  hardware.dwSize = software.dwSize = descSize;
  std::memcpy(bytes + kResultHeader, &hardware, descSize);
  // The second description follows straight after the first at the caller's size, so in the
  // smaller records it does not lie at the offset of the full structure's own member.
  std::memcpy(bytes + kResultHeader + descSize, &software, descSize);
}

}  // namespace d3d
