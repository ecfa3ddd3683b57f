// Writing a row of the frame into the frame bitmap and onto the window's
// pixels in one go.
//
// A composition pass that first writes the frame and then copies the frame
// onto the window reads every frame pixel back and pushes the window's rows
// through the cache, where they only evict the eye images the next rows
// need. Here each row is made of a few pieces (eye pixels copied from an
// image, possibly filtered, the owner's colour, pixels the frame keeps) and
// every piece is written where it goes as it is read: into the frame
// through the cache (repaints and the cursor read the frame again) and, on
// the columns the window shows, onto the window, past the cache where the
// frame is too large to stay in it (nothing in the pass reads the window
// back). A thread that wrote window rows calls
// win32::EndStreaming before it reports them done.
//
// Any thread may write any rows; two threads never write the same row.
#pragma once

#include <cstdint>

namespace frame_rows {

// Pixels [left, right) of the row copied from `pixels`, whose first pixel
// lands on `left`, each ANDed with `mask` (an anaglyph's filter colour).
struct Piece {
  int left = 0;
  int right = 0;
  const std::uint32_t* pixels = nullptr;
  std::uint32_t mask = ~std::uint32_t{0};
};

// Columns [left, right) of the row.
struct Span {
  int left = 0;
  int right = 0;
};

// What one row of the frame gets, before any clipping to its width: the
// copies in the order they are drawn (where two overlap, the later one
// covers the earlier one, or with `orOverlaps` the two are ORed), the spans
// where the frame keeps what it holds, and `fill` everywhere else.
struct RowPlan {
  static constexpr int kMaxCopies = 2;
  static constexpr int kMaxKept = 2;
  Piece copies[kMaxCopies];
  int copyCount = 0;
  bool orOverlaps = false;
  Span kept[kMaxKept];
  int keptCount = 0;
  std::uint32_t fill = 0;

  void AddCopy(int left, int right, const std::uint32_t* pixels, std::uint32_t mask = ~std::uint32_t{0});
  void AddKept(int left, int right);
};

// The columns [left, right) of a row that the window shows, and where the
// window's pixel of column `left` lies; without pixels the row is not
// shown. A window too large to stay in the cache is written `streamed`,
// past it; a small one through it, where its next pass finds it.
struct WindowRow {
  std::uint32_t* pixels = nullptr;
  int left = 0;
  int right = 0;
  bool streamed = true;
};

// The `width` pixels of one row into `frame`, and those the window shows
// onto the window too: the copies and the fill go to both, the kept pixels
// from the frame to the window.
void WriteRow(const RowPlan& plan, std::uint32_t* frame, int width, const WindowRow& window);

}  // namespace frame_rows
