// Feeds arbitrary bytes to the .x reader. Whatever reads as a scene is
// written as text and read again: every root, flattened, must come back with
// the same geometry, normals, texture coordinates, colours and materials
// (names aside, since the writer turns them into identifiers).
#include <xfile/flatten.h>
#include <xfile/reader.h>
#include <xfile/scene.h>
#include <xfile/writer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace {

// Small enough that every input runs fast, large enough for every seed.
constexpr xfile::ReadLimits kReadLimits{.maxFileBytes = std::size_t{1} << 20,
                                        .maxInflatedBytes = std::size_t{4} << 20,
                                        .maxDepth = 64,
                                        .maxObjects = 1 << 14,
                                        .maxValues = 1 << 20};
constexpr xfile::SceneLimits kSceneLimits{.maxDepth = 64, .maxFrames = 1 << 10, .maxPlacedElements = 1 << 20};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "xfile_fuzzer: %s\n", what.c_str());
  std::abort();
}

xfile::Mesh WithoutNames(xfile::Mesh mesh) {
  mesh.name.clear();
  for (auto& material : mesh.materials) material.name.clear();
  return mesh;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto document = xfile::ParseDocument(std::span(data, size), kReadLimits);
  if (!document.ok()) {
    if (document.error().message.empty()) Fail("a refusal without a message");
    return 0;
  }
  auto scene = xfile::ExtractScene(*document, kSceneLimits);
  if (!scene.ok()) {
    if (scene.error().message.empty()) Fail("a refusal without a message");
    return 0;
  }
  auto text = xfile::FormatText(*scene);
  if (!text.ok()) {
    // Only a texture name the text form cannot quote may stop the writer.
    if (text.error().message.find("texture file name") == std::string::npos)
      Fail("cannot write what was read: " + text.error().message);
    return 0;
  }
  auto again = xfile::ParseDocument(std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
  if (!again.ok()) Fail("cannot read what was written: " + again.error().message);
  auto sceneAgain = xfile::ExtractScene(*again);
  if (!sceneAgain.ok()) Fail("cannot extract what was written: " + sceneAgain.error().message);
  if (sceneAgain->roots.size() != scene->roots.size()) Fail("the round trip changed the number of roots");
  for (std::size_t i = 0; i < scene->roots.size(); ++i) {
    const xfile::Mesh before = WithoutNames(xfile::FlattenFrame(*scene, scene->roots[i]));
    const xfile::Mesh after = WithoutNames(xfile::FlattenFrame(*sceneAgain, sceneAgain->roots[i]));
    if (!(before == after)) Fail("the round trip changed root " + std::to_string(i));
  }
  return 0;
}
