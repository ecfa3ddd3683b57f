// Opens fonts by name, style and pixel size, and keeps them for reuse.
//
// The engine reads the DejaVu files of one folder: $DUOPANEL_FONT_DIR when it
// is set (read once), otherwise the folder the build was configured with.
// Opening the same face and size twice returns the same Font, so glyphs
// rendered for one caller serve the next. All calls are thread-safe.
//
// A style whose file the folder lacks (the oblique faces come in a package
// of their own) is drawn from another face of its family, slanted or
// thickened as the style needs; the debugger output says so once per
// missing file. Without a stand-in there is no font, and that is said too.
#pragma once

#include <win32/font.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace win32 {

class FreeTypeLibrary;  // private to the text module

struct FontRequest {
  std::string faceName;                     // "Arial", "Courier New", ...; empty: the default
  FontFamily fallback = FontFamily::Sans;   // the look when the name says nothing
  int height = 0;             // pixels; 0 picks kDefaultCharacterHeight
  bool heightIsCell = false;  // true: ascent + descent; false: the character (em) height
  bool bold = false;
  bool italic = false;
};

class FontEngine {
 public:
  static constexpr int kDefaultCharacterHeight = 13;
  static constexpr int kMaxPixelHeight = 1024;  // larger requests are clamped
  static constexpr std::size_t kCachedFonts = 32;

  // The process's engine, reading the folder named above.
  static FontEngine& Instance();

  explicit FontEngine(std::filesystem::path fontFolder);
  ~FontEngine();
  FontEngine(const FontEngine&) = delete;
  FontEngine& operator=(const FontEngine&) = delete;

  // The font for the request, or null when neither its file nor a stand-in
  // can be read (with the reason in *error when given). A negative height is
  // taken as its size.
  FontPtr Open(const FontRequest& request, std::string* error = nullptr);

  const std::filesystem::path& Folder() const { return folder_; }

 private:
  struct Cache;

  std::filesystem::path folder_;
  std::shared_ptr<FreeTypeLibrary> library_;
  std::unique_ptr<Cache> cache_;
};

}  // namespace win32
