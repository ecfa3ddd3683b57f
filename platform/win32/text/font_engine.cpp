#include <win32/debug.h>
#include <win32/font_engine.h>
#include <win32/settings.h>

#include "face.h"
#include "freetype_library.h"

#include <algorithm>
#include <cassert>
#include <list>
#include <mutex>
#include <set>
#include <vector>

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

// A face file and the styles to draw on top of it.
struct FaceChoice {
  std::string file;
  SyntheticStyle style;
};

// The file of the style asked for, then the files of its family that can
// stand in for it with the missing style drawn: an oblique from the upright
// face, a bold from the regular weight, a bold oblique from the plain face.
std::vector<FaceChoice> FaceChoices(FontFamily family, bool bold, bool italic) {
  std::vector<FaceChoice> choices{{FontFileName(family, bold, italic), {}}};
  if (italic) choices.push_back({FontFileName(family, bold, false), {.slant = true}});
  if (bold) choices.push_back({FontFileName(family, false, italic), {.embolden = true}});
  if (bold && italic) choices.push_back({FontFileName(family, false, false), {.slant = true, .embolden = true}});
  return choices;
}

std::string HowDrawn(SyntheticStyle style) {
  if (style.slant && style.embolden) return "slanted and thickened";
  return style.slant ? "slanted" : "thickened";
}

// Opens the first of `choices` that opens. A stand-in face, or none at all,
// is said once per missing file (`reported` remembers them) on the debugger
// output, where a user who wonders about the look of the text finds it.
std::unique_ptr<Face> OpenFirstChoice(const std::shared_ptr<FreeTypeLibrary>& library,
                                      const std::filesystem::path& folder, const std::vector<FaceChoice>& choices,
                                      FaceSize size, std::set<std::string>& reported, std::string* error) {
  assert(!choices.empty());
  std::string wanted;  // why the file asked for did not open
  for (const FaceChoice& choice : choices) {
    std::string reason;
    std::unique_ptr<Face> face = Face::Open(library, folder / choice.file, size, &reason, choice.style);
    if (&choice == &choices.front()) {
      if (face) return face;
      wanted = reason;
      continue;
    }
    if (!face) continue;
    if (reported.insert(choices.front().file).second)
      OutputDebugStringA(("fonts: " + wanted + "; " + choice.file + " is drawn " + HowDrawn(choice.style) +
                          " in its place\n")
                             .c_str());
    return face;
  }
  if (reported.insert(choices.front().file).second)
    OutputDebugStringA(("fonts: " + wanted + "; text in that face is not drawn\n").c_str());
  if (error) *error = wanted;
  return nullptr;
}

}  // namespace

// Recently used fonts, most recent first. Dropping one from the list only
// drops the cache's share: callers that hold it keep a working font.
struct FontEngine::Cache {
  std::mutex mutex;
  std::list<std::pair<CacheKey, FontPtr>> entries;
  std::set<std::string> reportedFiles;  // each missing file is reported once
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
  const long long magnitude = request.height < 0 ? -static_cast<long long>(request.height)
                                                 : static_cast<long long>(request.height);
  const int height = magnitude == 0 ? kDefaultCharacterHeight
                                    : static_cast<int>(std::min<long long>(magnitude, kMaxPixelHeight));
  const bool heightIsCell = request.height != 0 && request.heightIsCell;
  CacheKey key{FontFileName(family, request.bold, request.italic), height, heightIsCell};

  std::lock_guard lock(cache_->mutex);
  auto& entries = cache_->entries;
  const auto hit = std::find_if(entries.begin(), entries.end(),
                                [&](const auto& entry) { return entry.first == key; });
  if (hit != entries.end()) {
    entries.splice(entries.begin(), entries, hit);
    return entries.front().second;
  }

  std::unique_ptr<Face> face = OpenFirstChoice(library_, folder_, FaceChoices(family, request.bold, request.italic),
                                               FaceSize{height, heightIsCell}, cache_->reportedFiles, error);
  if (!face) return nullptr;
  FontMetrics metrics = face->Metrics(family, request.bold, request.italic);
  auto font = std::make_shared<const Font>(std::move(face), std::move(metrics));

  entries.emplace_front(std::move(key), font);
  if (entries.size() > kCachedFonts) entries.pop_back();
  return font;
}

}  // namespace win32
