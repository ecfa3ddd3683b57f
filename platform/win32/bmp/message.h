// Building error messages from pieces (the standard library here has no
// std::format yet).
#pragma once

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace win32::bmp {

// 0x0000F800
inline std::string Hex(std::uint32_t value) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

inline void AppendPiece(std::string& out, std::string_view piece) { out += piece; }
inline void AppendPiece(std::string& out, const char* piece) { out += piece; }
inline void AppendPiece(std::string& out, const std::string& piece) { out += piece; }
template <std::integral T>
void AppendPiece(std::string& out, T value) {
  out += std::to_string(value);
}

// Message("width ", 12, " is too large") == "width 12 is too large"
template <class... Pieces>
std::string Message(const Pieces&... pieces) {
  std::string out;
  (AppendPiece(out, pieces), ...);
  return out;
}

}  // namespace win32::bmp
