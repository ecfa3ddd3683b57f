// The virtual screen: its mode, its pixels and its system palette.
#include <win32/screen.h>

#include <win32/palette.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "color_codec.h"
#include "system_palette.h"

namespace win32 {
namespace {

// Holds one process-wide screen, started on first use either from an explicit mode or from two
// environment settings, and hands out its mode, pixel buffer and 256-entry palette. The free
// functions at the end forward to that single object, whose mutex guards all its state. Realizing
// a logical palette maps each entry to a system slot by reusing, claiming or approximating a
// colour, then copies the palette into the buffer's colour table on palette displays. A mode can
// be configured only before the screen has started; a reset replaces mode, palette and buffer at
// any time.
constexpr int kMaxSide = kMaxScreenSide;
constexpr long long kMaxPixels = kMaxScreenPixels;
constexpr int kMaxMm = 100000;

// The 20 static colours: entries 0-9 and 246-255 of the system palette.
const std::vector<PALETTEENTRY> kStaticColors = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

constexpr int kFirstFree = 10;
constexpr int kLastFree = 245;

bool IsStaticSlot(int i) { return i < kFirstFree || i > kLastFree; }

// The text of a setting as it is safe to print: printable characters only,
// at most 40 of them.
std::string Printable(std::string_view text) {
  std::string out;
  // The cast matters because isprint is undefined for negative values, which a plain char above
  // 127 may have.
  for (char c : text.substr(0, 40)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
  if (text.size() > 40) out += "...";
  return out;
}

// Parses "N" "xN"... into exactly `count` positive numbers.
bool ParseNumbers(std::string_view text, int count, int* out) {
  // Each pass after the first must eat one x, so "1024x768x16" with count 3 gives 1024, 768 and
  // 16, while "800x600" fails at the third pass because the text has run out.
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      if (text.empty() || (text.front() != 'x' && text.front() != 'X')) return false;
      text.remove_prefix(1);
    }
    int value = 0;
    // from_chars accepts a minus sign and reports overflow as an error; zero and negative values
    // get through here, so callers must check the range themselves.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    out[i] = value;
  }
  // Leftover text fails the whole parse, as with "400x300mm". On failure out may already be partly
  // filled, so its values must not be used.
  return text.empty();
}

bool IsValidDepth(int bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// The product is formed in long long so that two large sides cannot overflow int before the
// comparison with the pixel limit.
bool IsValidSize(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         static_cast<long long>(width) * height <= kMaxPixels;
}

bool IsValidMode(const ScreenMode& m) {
  return IsValidSize(m.width, m.height) && IsValidDepth(m.bitsPerPixel) && m.widthMm > 0 &&
         m.heightMm > 0 && m.widthMm <= kMaxMm && m.heightMm <= kMaxMm;
}

// Flags are left out of the comparison, so entries that differ only in peFlags count as the same
// colour.
bool SameColour(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

class Screen {
 public:
  static Screen& Instance() {
    static Screen screen;
    return screen;
  }

  bool Configure(const ScreenMode& mode) {
    std::lock_guard lock(mutex_);
    // A non-null buffer_ means the screen has started, by an earlier call or by any getter. The
    // test is made under the lock so that two threads cannot both configure it.
    if (buffer_ || !IsValidMode(mode)) return false;
    Start(mode);
    return true;
  }

  bool Reset(const ScreenMode& mode) {
    if (!IsValidMode(mode)) return false;
    std::lock_guard lock(mutex_);
    Start(mode);
    return true;
  }

  ScreenMode Mode() {
    std::lock_guard lock(mutex_);
    EnsureStarted();
    return mode_;
  }

  PixelBufferPtr Buffer() {
    std::lock_guard lock(mutex_);
    EnsureStarted();
    return buffer_;
  }

  std::vector<PALETTEENTRY> Palette() {
    std::lock_guard lock(mutex_);
    EnsureStarted();
    return {palette_.begin(), palette_.end()};
  }

  Realization Realize(const std::vector<PALETTEENTRY>& entries, bool foreground);

 private:
  // Entries a logical colour may map to: the static ones and those realized.
  bool IsTaken(int i) const { return IsStaticSlot(i) || used_[static_cast<std::size_t>(i)]; }
  int FindTaken(const PALETTEENTRY& want) const;
  int TakeFree(const PALETTEENTRY& want, int* nextFree, UINT* changed);
  int NearestTaken(const PALETTEENTRY& want) const;

  // Must be called with mutex_ held. Problems in the settings are only printed; the screen still
  // starts, with defaults in place of the rejected setting.
  void EnsureStarted() {
    if (buffer_) return;
    std::vector<std::string> problems;
    const ScreenMode mode =
        ParseScreenSettings(std::getenv("DUOPANEL_SCREEN"), std::getenv("DUOPANEL_SCREEN_MM"), &problems);
    for (const std::string& problem : problems) std::fprintf(stderr, "duopanel: %s\n", problem.c_str());
    Start(mode);
  }

  // Must be called with mutex_ held and a valid mode. It discards every realized colour, and later
  // Buffer() calls return the new buffer, not one handed out earlier.
  void Start(const ScreenMode& mode) {
    mode_ = mode;
    palette_.fill(PALETTEENTRY{0, 0, 0, 0});
    // The twenty static colours are split over both ends of the palette: list entry 9 goes to slot
    // 9, and list entry 10 to slot 246.
    for (int i = 0; i < 10; ++i) {
      palette_[static_cast<std::size_t>(i)] = kStaticColors[static_cast<std::size_t>(i)];
      palette_[static_cast<std::size_t>(246 + i)] = kStaticColors[static_cast<std::size_t>(10 + i)];
    }
    used_.fill(false);
    buffer_ = PixelBuffer::Create(mode.width, mode.height, mode.Format());
    if (mode.IsPaletteDisplay()) CopyPaletteToBuffer();
  }

  void CopyPaletteToBuffer() {
    // The buffer's mutex is taken while mutex_ is already held. Code that holds the buffer's mutex
    // must therefore not call into the screen, or the two locks could deadlock.
    std::lock_guard pixels(buffer_->mutex);
    for (std::size_t i = 0; i < 256; ++i)
      buffer_->colorTable[i] = RGBQUAD{palette_[i].peBlue, palette_[i].peGreen, palette_[i].peRed, 0};
  }

  std::mutex mutex_;
  ScreenMode mode_;
  // Null until the screen starts; EnsureStarted and Configure rely on this.
  PixelBufferPtr buffer_;
  std::array<PALETTEENTRY, 256> palette_{};
  std::array<bool, 256> used_{};  // free slots taken by a realized palette
};

// Handles entries in order, so earlier ones get first claim on the free slots. A foreground call
// clears only the used marks and leaves the old colours in place, so realizing the same palette
// again claims the same slots and reports no changes. A background call keeps the existing marks
// and can claim only what is left.
Realization Screen::Realize(const std::vector<PALETTEENTRY>& entries, bool foreground) {
  std::lock_guard lock(mutex_);
  EnsureStarted();
  if (foreground) used_.fill(false);  // the foreground palette owns the free entries
  Realization result;
  result.systemIndex.reserve(entries.size());
  // Shared by all TakeFree calls of this loop, so the search never goes back over slots already
  // passed.
  int nextFree = kFirstFree;
  for (const PALETTEENTRY& want : entries) {
    int slot = -1;
    if (want.peFlags & PC_EXPLICIT) {
      // The index is used as given, without claiming the slot or changing its colour.
      slot = want.peRed;  // the entry names a system palette index
    } else {
      // Reserved and no-collapse entries skip the search for an equal colour and go straight to a
      // slot of their own. For the rest, a duplicate finds the slot its first occurrence took, and
      // {128, 128, 128} finds static slot 248.
      if (!(want.peFlags & (PC_RESERVED | PC_NOCOLLAPSE))) slot = FindTaken(want);
      if (slot < 0) slot = TakeFree(want, &nextFree, &result.changed);
      if (slot < 0) slot = NearestTaken(want);
    }
    result.systemIndex.push_back(static_cast<BYTE>(slot));
  }
  if (mode_.IsPaletteDisplay()) CopyPaletteToBuffer();
  return result;
}

// Slots not taken are passed over even if an old colour there matches, since a later entry could
// still overwrite them. The lowest matching index wins.
int Screen::FindTaken(const PALETTEENTRY& want) const {
  for (int i = 0; i < 256; ++i)
    if (IsTaken(i) && SameColour(palette_[static_cast<std::size_t>(i)], want)) return i;
  return -1;
}

int Screen::TakeFree(const PALETTEENTRY& want, int* nextFree, UINT* changed) {
  for (; *nextFree <= kLastFree; ++*nextFree) {
    const std::size_t slot = static_cast<std::size_t>(*nextFree);
    if (used_[slot]) continue;
    // Compared before the slot is overwritten, so claiming a slot that already shows the wanted
    // colour does not count as a change.
    if (!SameColour(palette_[slot], want)) ++*changed;
    palette_[slot] = PALETTEENTRY{want.peRed, want.peGreen, want.peBlue, want.peFlags};
    used_[slot] = true;
    // Returns the claimed slot and leaves the cursor on the one after it.
    return (*nextFree)++;
  }
  return -1;
}

// The last resort once no free slot remains. Candidates are packed into a dense list, with slots
// recording where each came from: when only static colours are taken, list position 10 stands for
// slot 246. The list is never empty because static slots always count as taken.
int Screen::NearestTaken(const PALETTEENTRY& want) const {
  std::vector<RGBQUAD> colours;
  std::vector<int> slots;
  for (int i = 0; i < 256; ++i) {
    if (!IsTaken(i)) continue;
    const PALETTEENTRY& e = palette_[static_cast<std::size_t>(i)];
    colours.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
    slots.push_back(i);
  }
  // Packs the colour as 0xRRGGBB, so red 255, green 128, blue 0 becomes 0xFF8000.
  const Rgb rgb = (Rgb{want.peRed} << 16) | (Rgb{want.peGreen} << 8) | want.peBlue;
  return slots[static_cast<std::size_t>(NearestIndex(colours, rgb))];
}

}  // namespace

PixelFormat ScreenMode::Format() const {
  switch (bitsPerPixel) {
    case 8: return PixelFormat::Indexed(8);
    case 16: return PixelFormat::Rgb565();
    case 24: return PixelFormat::Rgb24();
    default: return PixelFormat::Rgb32();
  }
}

// The two settings are judged separately: a bad one keeps its defaults and adds a problem, while
// the other still applies. Null or empty text keeps the defaults silently, and problems may be
// null.
ScreenMode ParseScreenSettings(const char* screen, const char* screenMm,
                               std::vector<std::string>* problems) {
  ScreenMode mode;
  auto complain = [&](std::string text) {
    if (problems) problems->push_back(std::move(text));
  };
  if (screen && *screen) {
    int v[3] = {0, 0, 0};
    // ParseNumbers runs first, so the range checks see only fully parsed values; nothing reaches
    // mode unless all three numbers pass.
    if (!ParseNumbers(screen, 3, v) || !IsValidSize(v[0], v[1]) || !IsValidDepth(v[2])) {
      complain("DUOPANEL_SCREEN=\"" + Printable(screen) +
               "\" is not WIDTHxHEIGHTxBITS (sides 1 to " + std::to_string(kMaxSide) + ", at most " +
               std::to_string(kMaxPixels) + " pixels, bits 8, 16, 24 or 32); using 1280x1024x32");
    } else {
      mode.width = v[0];
      mode.height = v[1];
      mode.bitsPerPixel = v[2];
    }
  }
  if (screenMm && *screenMm) {
    int v[2] = {0, 0};
    if (!ParseNumbers(screenMm, 2, v) || v[0] <= 0 || v[1] <= 0 || v[0] > kMaxMm || v[1] > kMaxMm) {
      complain("DUOPANEL_SCREEN_MM=\"" + Printable(screenMm) +
               "\" is not WIDTHxHEIGHT in millimetres (1 to 100000); using 400x300");
    } else {
      mode.widthMm = v[0];
      mode.heightMm = v[1];
    }
  }
  return mode;
}

bool ConfigureScreen(const ScreenMode& mode) { return Screen::Instance().Configure(mode); }
bool ResetScreen(const ScreenMode& mode) { return Screen::Instance().Reset(mode); }
ScreenMode GetScreenMode() { return Screen::Instance().Mode(); }
PixelBufferPtr GetScreenBuffer() { return Screen::Instance().Buffer(); }
std::vector<PALETTEENTRY> GetSystemPalette() { return Screen::Instance().Palette(); }
const std::vector<PALETTEENTRY>& StaticColors() { return kStaticColors; }

Realization RealizeInSystemPalette(const std::vector<PALETTEENTRY>& entries, bool foreground) {
  return Screen::Instance().Realize(entries, foreground);
}

}  // namespace win32
