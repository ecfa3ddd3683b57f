// Helpers shared by the .x file tests.
#pragma once

#include <xfile/reader.h>
#include <xfile/scene.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace xfile::test {

// Turns fixture names, files and strings into the byte vectors that ParseDocument takes, and goes
// on to a Scene where a test needs one. TextFile adds the header, so bodies passed to it or to
// SceneOfText must not bring their own.
inline std::filesystem::path FixturePath(const std::string& name) {
  return std::filesystem::path(DUOPANEL_FIXTURES) / "xfile" / name;
}

// A file that cannot be opened gives an empty vector, not an error.
inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A text file of the given body.
inline std::vector<std::uint8_t> TextFile(const std::string& body) { return Bytes("xof 0302txt 0032\n" + body); }

// An error from either step comes back in the same Result.
inline Result<Scene> SceneOfText(const std::string& body) {
  auto document = ParseDocument(TextFile(body));
  if (!document) return document.error();
  return ExtractScene(*document);
}

}  // namespace xfile::test
