// Feeds arbitrary bytes to the .x reader. Whatever reads as a scene is
// written as text and read again, and must come back with the same frames,
// transforms and meshes (names aside, since the writer turns them into
// identifiers); every root is also flattened, as a mesh builder would.
#include "scene_equality.h"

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
  if (!xfile::test::SameScene(*scene, *sceneAgain)) Fail("the round trip changed the scene");
  for (const xfile::Frame& root : scene->roots) (void)xfile::FlattenFrame(*scene, root);
  return 0;
}
