// The platform layer's settings: environment variables named DUOPANEL_*.
//
// The environment is read once, on first use, and kept: a setting means the
// same thing for the whole life of the process. A value that does not parse
// is reported on stderr (once per variable) and its default is used.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win32::settings {

struct Extent {
  int width = 0;
  int height = 0;
  friend bool operator==(const Extent&, const Extent&) = default;
};

struct ExtentAndDepth {
  int width = 0;
  int height = 0;
  int depth = 0;
  friend bool operator==(const ExtentAndDepth&, const ExtentAndDepth&) = default;
};

// `name` is the whole variable name, for example "DUOPANEL_SCREEN".
std::optional<std::string> String(std::string_view name);
std::string String(std::string_view name, std::string_view fallback);

// A decimal integer, optionally signed.
int Int(std::string_view name, int fallback);

// 1/0, true/false, yes/no, on/off in any case.
bool Bool(std::string_view name, bool fallback);

// "WxH" and "WxHxD" with positive numbers, for example "1280x1024x32".
Extent Size(std::string_view name, Extent fallback);
ExtentAndDepth SizeAndDepth(std::string_view name, ExtentAndDepth fallback);

// Reads the environment again. Only tests call this, after changing a
// variable with setenv; modules that cached a value keep it.
void Reload();

}  // namespace win32::settings
