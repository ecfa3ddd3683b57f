#include "key_path.h"

#include <win32/registry.h>

namespace win32::registry {
namespace {

// Windows refuses longer key names; the folder name must also fit NAME_MAX.
constexpr std::size_t kMaxKeyNameLength = 255;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

void AppendEscaped(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 0xF];
}

bool IsAcceptableSegment(std::string_view segment) {
  if (segment.empty() || segment == "." || segment == "..") return false;
  if (segment.size() > kMaxKeyNameLength) return false;
  // A '/' would read as a path separator (or an absolute path) to anyone who
  // looks at the folder tree; refusing it keeps key paths and folders alike.
  return segment.find('/') == std::string_view::npos;
}

}  // namespace

std::string FolderName(std::string_view keyName) {
  std::string folder;
  folder.reserve(keyName.size());
  for (std::size_t i = 0; i < keyName.size(); ++i) {
    const auto c = static_cast<unsigned char>(keyName[i]);
    if (c == '%' || c < 0x20 || c == 0x7F || (i == 0 && c == '.'))
      AppendEscaped(folder, c);
    else
      folder += LowerAscii(static_cast<char>(c));
  }
  return folder;
}

KeyPath ParseKeyPath(std::string_view path) {
  KeyPath result;
  if (path.empty()) return result;
  if (path.front() == '\\') {
    result.status = ERROR_INVALID_PARAMETER;
    return result;
  }
  // One trailing separator is usual ("SOFTWARE\Vendor\") and harmless.
  if (path.back() == '\\') path.remove_suffix(1);

  while (true) {
    const std::size_t end = path.find('\\');
    const std::string_view segment = path.substr(0, end);
    std::string folder = FolderName(segment);
    if (!IsAcceptableSegment(segment) || folder.size() > kMaxKeyNameLength) {
      result.status = ERROR_INVALID_PARAMETER;
      result.folders.clear();
      return result;
    }
    result.folders.push_back(std::move(folder));
    if (end == std::string_view::npos) break;
    path.remove_prefix(end + 1);
  }
  return result;
}

}  // namespace win32::registry
