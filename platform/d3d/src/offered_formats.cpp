/*
 * Decides which z-buffer and texture formats the hal and rgb devices offer. Text lists are
 * normalised, split and looked up by name, first for the built-in defaults and then for the two
 * settings, which replace the defaults where they parse. CurrentOfferedFormats returns an override
 * if one is in place and otherwise the settings, which are read once per process. The override is
 * guarded by a mutex, and callers receive copies.
 */
#include <d3d/offered_formats.h>

#include <win32/settings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace d3d {
namespace {

constexpr const char* kZBufferSetting = "DUOPANEL_D3D_ZBUFFER_FORMATS";
constexpr const char* kTextureSetting = "DUOPANEL_D3D_TEXTURE_FORMATS";
// Both defaults go through the same parser as the settings, so upper case is fine here, and
// without a device prefix they apply to hal and rgb alike.
constexpr std::string_view kDefaultZBuffers = "16,24,32";
constexpr std::string_view kDefaultTextures = "P8,R5G5B5,R5G6B5,X8R8G8B8,A1R5G5B5,A4R4G4B4,A8R8G8B8";

DDPIXELFORMAT Blank() {
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(DDPIXELFORMAT);
  return pf;
}

// "16", "24", "32", "15s1", "24s8".
std::optional<DDPIXELFORMAT> ZBufferFormatNamed(std::string_view name) {
  DDPIXELFORMAT pf = Blank();
  pf.dwFlags = DDPF_ZBUFFER;
  if (name == "16" || name == "24" || name == "32") {
    const DWORD bits = static_cast<DWORD>(std::stoi(std::string(name)));
    pf.dwZBufferBitDepth = bits;
    // Shifting a 32-bit value by 32 is undefined, so that depth has its own mask; 16 gives 0xFFFF
    // and 24 gives 0xFFFFFF.
    pf.dwZBitMask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    return pf;
  }
  if (name == "15s1" || name == "24s8") {
    const bool wide = name == "24s8";
    pf.dwFlags |= DDPF_STENCILBUFFER;
    pf.dwZBufferBitDepth = wide ? 32 : 16;  // depth and stencil together
    pf.dwStencilBitDepth = wide ? 8 : 1;
    // Depth sits above stencil: 15s1 has 15 depth bits over bit 0, and 24s8 has 24 depth bits over
    // the low byte.
    pf.dwZBitMask = wide ? 0xFFFFFF00u : 0xFFFEu;
    pf.dwStencilBitMask = wide ? 0xFFu : 0x1u;
    return pf;
  }
  return std::nullopt;
}

std::optional<DDPIXELFORMAT> TextureFormatNamed(std::string_view name) {
  struct Named {
    std::string_view name;
    DWORD flags;
    DWORD bits, r, g, b, a;
  };
  // Names are in lower case because Apply normalises the text before the lookup.
  static constexpr Named kFormats[] = {
      {"p4", DDPF_RGB | DDPF_PALETTEINDEXED4, 4, 0, 0, 0, 0},
      {"p8", DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0},
      {"r5g5b5", DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F, 0},
      {"r5g6b5", DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0},
      {"a1r5g5b5", DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
      {"a4r4g4b4", DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
      {"r8g8b8", DDPF_RGB, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0},
      {"x8r8g8b8", DDPF_RGB, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0},
      {"a8r8g8b8", DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000},
  };
  for (const Named& f : kFormats) {
    if (f.name != name) continue;
    DDPIXELFORMAT pf = Blank();
    pf.dwFlags = f.flags;
    pf.dwRGBBitCount = f.bits;
    pf.dwRBitMask = f.r;
    pf.dwGBitMask = f.g;
    pf.dwBBitMask = f.b;
    pf.dwRGBAlphaBitMask = f.a;
    return pf;
  }
  return std::nullopt;
}

using FormatNamer = std::function<std::optional<DDPIXELFORMAT>(std::string_view)>;

// Empty parts are kept, so "16,,24" gives "16", "" and "24", and a trailing separator adds an
// empty last part. The parts are views into the text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

std::optional<std::vector<DDPIXELFORMAT>> ParseList(std::string_view list, const FormatNamer& named) {
  std::vector<DDPIXELFORMAT> formats;
  // An empty list is valid and means no formats; Split would return one empty name, which would be
  // rejected as unknown.
  if (list.empty()) return formats;
  for (std::string_view name : Split(list, ',')) {
    const auto format = named(name);
    // One unknown name rejects the whole list, so a typing error never yields a partial one.
    if (!format) return std::nullopt;
    formats.push_back(*format);
  }
  return formats;
}

// Lower case without spaces.
std::string Normalized(std::string_view text) {
  std::string out;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c)))
      out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

// Reads either one list for both devices, as in "16,24", or lists by device, as in
// "hal:16,24;rgb:16". The member pointer selects whether z-buffers or textures are set.
bool Apply(std::string_view rawText, const FormatNamer& named, std::vector<DDPIXELFORMAT> DeviceFormats::*list,
           OfferedFormats* formats) {
  const std::string text = Normalized(rawText);
  // The work is done on a copy, so a failure halfway leaves the caller's formats unchanged.
  OfferedFormats result = *formats;
  if (text.find(':') == std::string::npos) {
    const auto parsed = ParseList(text, named);
    if (!parsed) return false;
    result.hal.*list = *parsed;
    result.rgb.*list = *parsed;
  } else {
    // A device that is not named keeps the list it had, and one named twice takes the last.
    // "hal:16" therefore changes hal alone, while "hal:16;" fails because its second part has no
    // colon.
    for (std::string_view part : Split(text, ';')) {
      const std::size_t colon = part.find(':');
      if (colon == std::string_view::npos) return false;
      const std::string_view device = part.substr(0, colon);
      DeviceFormats* target = device == "hal" ? &result.hal : device == "rgb" ? &result.rgb : nullptr;
      if (target == nullptr) return false;
      const auto parsed = ParseList(part.substr(colon + 1), named);
      if (!parsed) return false;
      target->*list = *parsed;
    }
  }
  *formats = std::move(result);
  return true;
}

void ApplySetting(const char* name, bool (*apply)(std::string_view, OfferedFormats*), OfferedFormats* formats) {
  const std::optional<std::string> value = win32::settings::String(name);
  // A setting that is absent or does not parse leaves the defaults standing; the two settings are
  // judged separately.
  if (value && !apply(*value, formats))
    std::fprintf(stderr, "duopanel: %s=\"%s\" is not a list of formats; using the default\n", name,
                 value->c_str());
}

struct Current {
  std::mutex mutex;
  std::optional<OfferedFormats> override;
};

Current& CurrentState() {
  // The state is never deleted, so it can still be used while the program's static objects are
  // being destroyed.
  static auto* state = new Current;
  return *state;
}

}  // namespace

bool ApplyZBufferFormatSetting(std::string_view text, OfferedFormats* formats) {
  return Apply(text, ZBufferFormatNamed, &DeviceFormats::zBuffers, formats);
}

bool ApplyTextureFormatSetting(std::string_view text, OfferedFormats* formats) {
  return Apply(text, TextureFormatNamed, &DeviceFormats::textures, formats);
}

OfferedFormats DefaultOfferedFormats() {
  OfferedFormats formats;
  ApplyZBufferFormatSetting(kDefaultZBuffers, &formats);
  ApplyTextureFormatSetting(kDefaultTextures, &formats);
  return formats;
}

OfferedFormats OfferedFormatsFromSettings() {
  // The settings are read on the first call and kept, so later changes to them have no effect in
  // this process.
  static const OfferedFormats fromSettings = [] {
    OfferedFormats formats = DefaultOfferedFormats();
    ApplySetting(kZBufferSetting, ApplyZBufferFormatSetting, &formats);
    ApplySetting(kTextureSetting, ApplyTextureFormatSetting, &formats);
    return formats;
  }();
  return fromSettings;
}

OfferedFormats CurrentOfferedFormats() {
  Current& state = CurrentState();
  {
    // The lock covers only the override and its copy; reading the settings happens outside it.
    std::lock_guard lock(state.mutex);
    if (state.override) return *state.override;
  }
  return OfferedFormatsFromSettings();
}

void OverrideOfferedFormats(const OfferedFormats& formats) {
  Current& state = CurrentState();
  std::lock_guard lock(state.mutex);
  state.override = formats;
}

void UseOfferedFormatsFromSettings() {
  Current& state = CurrentState();
  std::lock_guard lock(state.mutex);
  // This uncovers the settings already read; it does not read them again.
  state.override.reset();
}

}  // namespace d3d
