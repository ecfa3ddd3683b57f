/*
 * Turns a font request into a shared font: the face name is classified into a family, family and
 * style give a file name, and that file is opened at the requested size. Open keeps recent results
 * in a list guarded by one mutex, so requests that resolve alike share one Font.
 */
#include <win32/font_engine.h>
#include <win32/settings.h>

#include "face.h"
#include "freetype_library.h"

#include <algorithm>
#include <list>
#include <mutex>
#include <tuple>

namespace win32 {
namespace {

#ifndef DUOPANEL_FONT_DIR
#define DUOPANEL_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

std::filesystem::path ConfiguredFontFolder() {
  const std::string folder = settings::String("DUOPANEL_FONT_DIR", DUOPANEL_FONT_DIR);
  return folder.empty() ? std::filesystem::path(DUOPANEL_FONT_DIR) : std::filesystem::path(folder);
}

// Holds the resolved file rather than the face name, so Arial and Tahoma at one size and style
// share an entry.
struct CacheKey {
  std::string file;
  int height;
  bool heightIsCell;
  friend bool operator==(const CacheKey&, const CacheKey&) = default;
};

}  // namespace

// Recently used fonts, most recent first. Dropping one from the list only
// drops the cache's share: callers that hold it keep a working font.
struct FontEngine::Cache {
  std::mutex mutex;
  std::list<std::pair<CacheKey, FontPtr>> entries;
};

FontEngine& FontEngine::Instance() {
  static FontEngine engine(ConfiguredFontFolder());
  return engine;
}

FontEngine::FontEngine(std::filesystem::path fontFolder)
    : folder_(std::move(fontFolder)),
      library_(std::make_shared<FreeTypeLibrary>()),
      cache_(std::make_unique<Cache>()) {}

FontEngine::~FontEngine() = default;

FontPtr FontEngine::Open(const FontRequest& request, std::string* error) {
  const FontFamily family = ClassifyFaceName(request.faceName, request.fallback);
  // Widened before negating, because the lowest int has no positive counterpart in int.
  const long long magnitude = request.height < 0 ? -static_cast<long long>(request.height)
                                                 : static_cast<long long>(request.height);
  const int height = magnitude == 0 ? kDefaultCharacterHeight
                                    : static_cast<int>(std::min<long long>(magnitude, kMaxPixelHeight));
  // A zero height selects the default character height, so the cell flag is dropped with it.
  const bool heightIsCell = request.height != 0 && request.heightIsCell;
  CacheKey key{FontFileName(family, request.bold, request.italic), height, heightIsCell};

  // Held while the file is opened too, so two threads missing on the same key cannot both load it.
  std::lock_guard lock(cache_->mutex);
  auto& entries = cache_->entries;
  const auto hit = std::find_if(entries.begin(), entries.end(),
                                [&](const auto& entry) { return entry.first == key; });
  if (hit != entries.end()) {
    entries.splice(entries.begin(), entries, hit);
    return entries.front().second;
  }

  std::unique_ptr<Face> face =
      Face::Open(library_, folder_ / key.file, FaceSize{height, heightIsCell}, error);
  // A failure is not cached, so the next request tries the file again.
  if (!face) return nullptr;
  FontMetrics metrics = face->Metrics(family, request.bold, request.italic);
  auto font = std::make_shared<const Font>(std::move(face), std::move(metrics));

  entries.emplace_front(std::move(key), font);
  // Each miss adds one entry, so removing the oldest one is enough to keep the limit.
  if (entries.size() > kCachedFonts) entries.pop_back();
  return font;
}

}  // namespace win32
