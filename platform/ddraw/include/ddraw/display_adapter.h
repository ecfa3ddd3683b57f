// The display adapter behind DirectDraw: how much video memory it has and
// whether it can show overlays, and the events a host or a test can cause.
//
// The budget comes from DUOPANEL_VIDEO_MEMORY (bytes, or with a K, M or G
// suffix; default 64M) and overlay support from DUOPANEL_OVERLAY (1/0,
// default off: most display cards of the system's time had no usable
// overlay, and the page-flipping code falls back to plain surfaces), read
// once. The screen's own pixels always take their share of the budget;
// every surface placed in video memory takes its bytes until it is
// released. System memory is not limited.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ddraw {

struct AdapterCapabilities {
  std::uint64_t videoMemoryBytes = 64ull << 20;
  bool overlays = false;
  friend bool operator==(const AdapterCapabilities&, const AdapterCapabilities&) = default;
};

// "65536", "64K", "64M", "1G" (suffixes in either case, powers of 1024);
// nothing for anything else, zero included.
std::optional<std::uint64_t> ParseByteSize(std::string_view text);

// What the settings say (read once; a bad value is reported on stderr and
// the default used).
AdapterCapabilities AdapterCapabilitiesFromSettings();

// The capabilities in effect now.
AdapterCapabilities CurrentAdapterCapabilities();

// For tests and hosts: different capabilities from now on, inside one
// process. Surfaces that exist keep their memory (a smaller budget can leave
// no room at all until they are released). The second call goes back to the
// settings.
void OverrideAdapterCapabilities(const AdapterCapabilities& capabilities);
void UseAdapterCapabilitiesFromSettings();

// Bytes of video memory that surfaces hold now (the screen not counted).
std::uint64_t VideoMemoryInUse();

// Makes every surface in video memory, and every primary surface, lost, as
// a display mode change would: they refuse work with DDERR_SURFACELOST
// until they are restored. System-memory surfaces are never lost.
void LoseAllSurfaces();

// Enters "ddraw.dll" and its entries DirectDrawCreate and
// DirectDrawCreateClipper in the module registry, so that LoadLibraryA and
// GetProcAddress find them. Linking the ddraw library already does this at
// start-up; calling it again changes nothing.
void RegisterDirectDrawModule();

}  // namespace ddraw
