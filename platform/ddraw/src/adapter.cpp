// The simulated display adapter: its settings and its video memory.
#include "adapter.h"

#include <ddraw/display_adapter.h>
#include <win32/pixel_buffer.h>
#include <win32/screen.h>
#include <win32/settings.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <string>

namespace ddraw {
namespace {

// One record for the whole process; the mutex guards both the override and the count of reserved
// bytes, so a reservation checks and adds in one step.
struct Adapter {
  std::mutex mutex;
  std::optional<AdapterCapabilities> override;
  std::uint64_t inUse = 0;
};

Adapter& TheAdapter() {
  // Allocated once and not deleted, so a surface that gives its memory back while the process
  // exits still finds a live mutex.
  static auto* adapter = new Adapter;
  return *adapter;
}

AdapterCapabilities ReadSettings() {
  AdapterCapabilities caps;
  if (auto text = win32::settings::String("DUOPANEL_VIDEO_MEMORY")) {
    // On a size that doesn't parse, the record keeps its default budget and the program goes on
    // after the warning.
    if (auto bytes = ParseByteSize(*text)) {
      caps.videoMemoryBytes = *bytes;
    } else {
      std::fprintf(stderr,
                   "duopanel: DUOPANEL_VIDEO_MEMORY is not a size in bytes (like 67108864, 65536K or 64M); "
                   "using 64M\n");
    }
  }
  caps.overlays = win32::settings::Bool("DUOPANEL_OVERLAY", false);
  return caps;
}

std::uint64_t ScreenBytes() {
  const win32::ScreenMode mode = win32::GetScreenMode();
  // The casts come before the multiplication so that the product is formed in 64 bits.
  return static_cast<std::uint64_t>(win32::DibStride(mode.width, mode.bitsPerPixel)) *
         static_cast<std::uint64_t>(mode.height);
}

std::uint64_t TotalLocked(Adapter& adapter) {
  // The adapter mutex is already held here. AdapterCapabilitiesFromSettings takes no lock;
  // CurrentAdapterCapabilities would lock the same non-recursive mutex again and hang.
  const std::uint64_t budget =
      adapter.override ? adapter.override->videoMemoryBytes : AdapterCapabilitiesFromSettings().videoMemoryBytes;
  const std::uint64_t screen = ScreenBytes();
  // A screen larger than the budget leaves nothing; the plain unsigned difference would wrap to a
  // huge total.
  return budget > screen ? budget - screen : 0;
}

}  // namespace

std::optional<std::uint64_t> ParseByteSize(std::string_view text) {
  std::uint64_t value = 0;
  // from_chars reads decimal digits only, with no leading space or plus sign, and leaves `end` at
  // the first unread character: "64M" gives 64 and the rest "M".
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data() || value == 0) return std::nullopt;
  std::string_view rest(end, static_cast<std::size_t>(text.data() + text.size() - end));
  int shift = 0;
  if (rest.size() == 1) {
    switch (std::tolower(static_cast<unsigned char>(rest[0]))) {
      case 'k': shift = 10; break;
      case 'm': shift = 20; break;
      case 'g': shift = 30; break;
      default: return std::nullopt;
    }
  } else if (!rest.empty()) {
    return std::nullopt;
  }
  // Refuses a value whose shift would lose high bits. With 'g' the largest value is UINT64_MAX >>
  // 30 = 17179869183; one more is refused.
  if (value > (UINT64_MAX >> shift)) return std::nullopt;
  return value << shift;
}

AdapterCapabilities AdapterCapabilitiesFromSettings() {
  // The settings are read on the first call only, so later changes to them have no effect and a
  // bad size is reported once.
  static const AdapterCapabilities fromSettings = ReadSettings();
  return fromSettings;
}

AdapterCapabilities CurrentAdapterCapabilities() {
  Adapter& adapter = TheAdapter();
  std::lock_guard lock(adapter.mutex);
  return adapter.override ? *adapter.override : AdapterCapabilitiesFromSettings();
}

void OverrideAdapterCapabilities(const AdapterCapabilities& capabilities) {
  Adapter& adapter = TheAdapter();
  std::lock_guard lock(adapter.mutex);
  adapter.override = capabilities;
}

void UseAdapterCapabilitiesFromSettings() {
  Adapter& adapter = TheAdapter();
  std::lock_guard lock(adapter.mutex);
  adapter.override.reset();
}

std::uint64_t VideoMemoryInUse() {
  Adapter& adapter = TheAdapter();
  std::lock_guard lock(adapter.mutex);
  return adapter.inUse;
}

bool VideoMemory::Reserve(std::uint64_t bytes) {
  Adapter& adapter = TheAdapter();
  std::lock_guard lock(adapter.mutex);
  const std::uint64_t total = TotalLocked(adapter);
  // The total follows the current screen mode and override, so it can fall below what is already
  // reserved. The first test catches that before the subtraction could wrap.
  if (adapter.inUse > total || bytes > total - adapter.inUse) return false;
  adapter.inUse += bytes;
  return true;
}

void VideoMemory::Give(std::uint64_t bytes) {
  Adapter& adapter = TheAdapter();
  std::lock_guard lock(adapter.mutex);
  // Giving back more than is reserved stops at zero.
  adapter.inUse -= std::min(bytes, adapter.inUse);
}

std::uint64_t VideoMemory::Total() {
  Adapter& adapter = TheAdapter();
  std::lock_guard lock(adapter.mutex);
  return TotalLocked(adapter);
}

std::uint64_t VideoMemory::Free() {
  Adapter& adapter = TheAdapter();
  std::lock_guard lock(adapter.mutex);
  const std::uint64_t total = TotalLocked(adapter);
  return adapter.inUse < total ? total - adapter.inUse : 0;
}

bool OverlaysSupported() { return CurrentAdapterCapabilities().overlays; }

}  // namespace ddraw
