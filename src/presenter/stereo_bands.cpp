// TStereo: a composition pass in bands of rows, run by the control's thread
// and the presenter's worker threads together. Where the window shows the
// frame in one rectangle, as it usually does, each row goes into the frame
// and onto the window's pixels at once: the copying modes and the anaglyph
// write both straight from the eye images (frame_rows.h), a composition
// writes its row into the frame and copies it on while it is in the nearest
// cache. Otherwise (a window over part of the control, icons drawn on the
// frame) each band is composed and then copied onto the visible parts.
// Every pixel is the one the general way (the canvas copies of each mode,
// then drawing the frame on the control) gives; the modes whose copies are
// scaled, bitmaps of other formats and page flipping take the general way.
#include "stereo.h"

#include <control/stereo_control.h>
#include <presenter/bitmap_bounds.h>
#include <presenter/composition_pass.h>
#include <presenter/copy_interlaced.h>
#include <presenter/frame_rows.h>
#include <presenter/pixel_rows.h>
#include <support/service3d.h>

#include <win32/gdi_direct.h>
#include <win32/streamed_rows.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// Rows per band: a band of a full-HD frame, its source rows and its window
// rows fit a core's second-level cache together.
constexpr int kBandRows = 16;
// Rows per band where each row goes to the frame and the window at once:
// the cache no longer asks for short bands, and each band ends with a
// fence that waits for its streamed rows. A pass on one thread is one band.
constexpr int kStreamedBandRows = 64;
// Whether a frame is too large to stay in the cache from one pass to the
// next (a million pixels and more): its window rows are streamed past it.
bool IsLargeFrame(TBitmap* frame) { return std::int64_t{frame->Width()} * frame->Height() >= (1 << 20); }

// One unscaled copy of a rectangle between 32-bit bitmaps: `source` pixels
// from `from` on land on `target`.
struct RectCopy {
  TBitmap* source = nullptr;
  TRect target{};
  TPoint from{};
};

// The CopyRect(target, source canvas, sourceRect) of a mode as a RectCopy;
// false when that copy stretches or reads another format. An empty target
// copies nothing.
bool AsRectCopy(TBitmap* source, const TRect& target, const TRect& sourceRect, RectCopy& copy) {
  copy = RectCopy{};
  if (IsEmpty(target)) return true;
  if (!IsSizeEqual(target, sourceRect) || !pixel_rows::Is32(source)) return false;
  copy = RectCopy{source, target, TPoint{sourceRect.left, sourceRect.top}};
  return true;
}

// The part of `copy` on rows [first, last) of `dest`.
void CopyRows(TBitmap* dest, const RectCopy& copy, int first, int last) {
  if (copy.source == nullptr) return;
  TRect target = copy.target;
  TPoint from = copy.from;
  if (target.top < first) {
    from.y += first - target.top;
    target.top = first;
  }
  target.bottom = std::min<int>(target.bottom, last);
  if (target.bottom <= target.top) return;
  pixel_rows::Copy(dest, target, copy.source, from, pixel_rows::Combine::kCopy);
}

// Rows [first, last) of `frame` onto the window, inside its visible parts
// (window and frame share coordinates: the frame is drawn at the origin).
void PresentRows(const win32::DcPixels& window, const win32::RectList& visible, TBitmap* frame, int first,
                 int last) {
  for (const RECT& r : visible) {
    const std::size_t bytes = static_cast<std::size_t>(r.right - r.left) * sizeof(std::uint32_t);
    for (int y = std::max<int>(r.top, first); y < std::min<int>(r.bottom, last); ++y)
      std::memcpy(window.At(r.left, y), static_cast<const std::uint32_t*>(frame->ScanLine(y)) + r.left, bytes);
  }
}

std::uint32_t* WindowPixel(const win32::DcPixels& window, int x, int y) {
  return reinterpret_cast<std::uint32_t*>(window.At(x, y));
}

}  // namespace

// What one pass writes, worked out on the control's thread before the bands
// run, so that the bands read nothing but this and the bitmaps.
struct RowPass {
  enum class Kind { kCopies, kInterlaced, kAnaglyph, kComposition };
  Kind kind = Kind::kCopies;
  TBitmap* frame = nullptr;
  std::uint32_t owner = 0;  // the owner's colour as a pixel
  const TRect* kept = nullptr;
  int keptCount = 0;
  bool iconsOnFrame = false;
  bool shared = true;  // the bands go to the workers too (a large enough frame)

  // kCopies: the mode's rectangle copies.
  RectCopy copies[2];
  // kInterlaced: the rows of each eye, on even and odd lines.
  struct Lines {
    TBitmap* source = nullptr;
    TRect s{}, t{};
    int parity = 0;
  } lines[2];
  int kx = 1, ky = 1;
  // For the rows written into the frame and onto the window at once
  // (all kinds but kComposition): what each copy writes of a row.
  struct RowSource {
    PixelRows pixels;  // of the source image
    TRect part{};      // frame pixels the copy writes; for lines, the columns
    int dx = 0, dy = 0;  // source = frame + (dx, dy); for lines, columns only
    std::uint32_t mask = ~std::uint32_t{0};  // an anaglyph eye's filter
    InterlacedLines lines{};
    int sourceTop = 0, sourceHeight = 0;  // for lines: the rows they read
  } sources[2];
  int sourceCount = 0;
  // kAnaglyph: the frame area and both filtered eyes.
  TRect area{};
  pixel_rows::TintedEye left, right;
  // kComposition: the two views (each an eye at its target, the owner's
  // colour around) and the frame of the composition.
  StereoComposition composition = StereoComposition::kNone;
  int width = 0, height = 0;
  TBitmap* views[2] = {nullptr, nullptr};
  RectCopy viewCopies[2];
  // Whether each band builds the rows of the views it composes (the
  // compositions that read only their own rows of the views, without
  // icons); otherwise the views are built whole first.
  bool viewsInBands = false;
  PixelRows leftView, rightView, frameRows;
};

bool TStereo::PlanRowPass(const CompositionPass& pass, RowPass& rows) {
  if (!pixel_rows::Is32(FFrameBitmap)) return false;
  rows.frame = FFrameBitmap;
  rows.owner = pixel_rows::PixelOf(FControl->GetColor());
  const bool icons = FControl->ShowIcon();
  rows.iconsOnFrame = icons;
  if (FActiveComposition != StereoComposition::kNone) {
    rows.kind = RowPass::Kind::kComposition;
    rows.iconsOnFrame = false;
    rows.composition = FActiveComposition;
    rows.width = std::min(pass.W, FFrameBitmap->Width());
    rows.height = std::min(pass.H, FFrameBitmap->Height());
    if (rows.width <= 0 || rows.height <= 0) return true;  // the frame is cleared only
    rows.views[0] = FViewLeft;
    rows.views[1] = FViewRight;
    return AsRectCopy(pass.BL, pass.DL, pass.SL, rows.viewCopies[0]) &&
           AsRectCopy(pass.BR, pass.DR, pass.SR, rows.viewCopies[1]);
  }
  switch (FActiveMode) {
    case 0: {
      TRect target = FMonoPage == 0 ? pass.DL : pass.DR;
      if (FMode == 1 || FMode == 2) target = Scale(target, pass.kx, 2 / pass.ky);
      return FMonoPage == 0 ? AsRectCopy(pass.BL, target, pass.SL, rows.copies[0])
                            : AsRectCopy(pass.BR, target, pass.SR, rows.copies[0]);
    }
    case 1:
      rows.kind = RowPass::Kind::kInterlaced;
      rows.lines[0] = {pass.BL, pass.SL, pass.DL, 0};
      rows.lines[1] = {pass.BR, pass.SR, pass.DR, 1};
      rows.kx = pass.kx;
      rows.ky = pass.ky;
      for (const RowPass::Lines& eye : rows.lines)
        if (!CopiesRowsOnly(eye.source, eye.s, FFrameBitmap, eye.t, pass.kx, pass.ky, eye.parity)) return false;
      return true;
    case 2: {
      const TRect sl{pass.SL.left, pass.SL.top, pass.SL.right / pass.kx, pass.SL.bottom * pass.ky};
      const TRect sr{pass.SR.left, pass.SR.top, pass.SR.right / pass.kx, pass.SR.bottom * pass.ky};
      return AsRectCopy(pass.BL, pass.DL, sl, rows.copies[0]) &&
             AsRectCopy(pass.BR, Move(pass.DR, 0, pass.H / 2), sr, rows.copies[1]);
    }
    case 4: {
      // As the anaglyph's general way: its work bitmaps take the control's
      // size, and only 32-bit rows without icons make the frame directly.
      pixel_rows::GiveSize(FTintLeft, pass.W, pass.H);
      pixel_rows::GiveSize(FTintRight, pass.W, pass.H);
      if (icons || !pixel_rows::Is32(FTintLeft) || !pixel_rows::Is32(FTintRight) || !pixel_rows::Is32(pass.BL) ||
          !pixel_rows::Is32(pass.BR))
        return false;
      TColor a = FColorLeft;
      TColor b = FColorRight;
      if (GlassesReversed()) std::swap(a, b);
      rows.kind = RowPass::Kind::kAnaglyph;
      rows.iconsOnFrame = false;
      rows.area = TRect{0, 0, pass.W, pass.H};
      rows.left = {pass.BL, pass.DL, TPoint{pass.SL.left, pass.SL.top}, pixel_rows::PixelOf(a)};
      rows.right = {pass.BR, pass.DR, TPoint{pass.SR.left, pass.SR.top}, pixel_rows::PixelOf(b)};
      return true;
    }
    case 5: {
      const bool reversed = GlassesReversed();
      const int half = pass.W / 2;
      TRect u = pass.SR;
      if (half > FEyesDxPixels) u = Move(u, half - FEyesDxPixels, 0);
      return AsRectCopy(reversed ? pass.BR : pass.BL, pass.DL, pass.SL, rows.copies[0]) &&
             AsRectCopy(reversed ? pass.BL : pass.BR, Move(pass.DR, half + 1, 0), u, rows.copies[1]);
    }
    default:
      return false;
  }
}

namespace {

// Rows [first, last) of both eye views: the owner's colour around the eye's
// target, the eye's pixels on it.
void BuildEyeViewRows(const RowPass& rows, int first, int last) {
  for (int eye = 0; eye < 2; ++eye) {
    TBitmap* view = rows.views[eye];
    if (view == nullptr) continue;  // read from the eye image itself
    const RectCopy& copy = rows.viewCopies[eye];
    const TRect band{0, first, view->Width(), last};
    pixel_rows::FillOutside(view, band, &copy.target, copy.source != nullptr ? 1 : 0, rows.owner);
    CopyRows(view, copy, first, last);
  }
}

// Rows [first, last) of the frame: the owner's colour where the pass
// leaves the frame as it is not, then the mode's work.
void ComposeFrameRows(const RowPass& rows, int first, int last) {
  TBitmap* frame = rows.frame;
  const TRect band{0, first, frame->Width(), last};
  if (rows.keptCount > 0) {
    pixel_rows::FillOutside(frame, band, rows.kept, rows.keptCount, rows.owner);
  } else {
    pixel_rows::Fill(frame, band, rows.owner);
  }
  switch (rows.kind) {
    case RowPass::Kind::kCopies:
      for (const RectCopy& copy : rows.copies) CopyRows(frame, copy, first, last);
      break;
    case RowPass::Kind::kInterlaced:
      for (const RowPass::Lines& eye : rows.lines)
        CopyInterlacedRows(eye.source, eye.s, frame, eye.t, rows.kx, rows.ky, eye.parity, first, last);
      break;
    case RowPass::Kind::kAnaglyph: {
      const TRect area{rows.area.left, std::max<int>(rows.area.top, first), rows.area.right,
                       std::min<int>(rows.area.bottom, last)};
      if (area.bottom > area.top) pixel_rows::Anaglyph(frame, area, rows.owner, rows.left, rows.right);
      break;
    }
    case RowPass::Kind::kComposition:
      if (rows.width <= 0 || rows.height <= 0 || first >= rows.height) break;
      if (rows.viewsInBands) BuildEyeViewRows(rows, first, std::min(last, rows.height));
      ComposeViewRows(rows.composition, rows.leftView, rows.rightView, rows.frameRows, rows.width, rows.height,
                        first, last, rows.owner);
      break;
  }
}

// What each copy of a kCopies, kInterlaced or kAnaglyph pass writes of any
// row, so that a row's plan costs a few comparisons.
void PlanRowSources(RowPass& rows) {
  rows.sourceCount = 0;
  if (rows.kind == RowPass::Kind::kAnaglyph) {
    const TRect area = And(rows.area, BoundsOf(rows.frame));
    for (const pixel_rows::TintedEye* eye : {&rows.left, &rows.right}) {
      RowPass::RowSource& source = rows.sources[rows.sourceCount++];
      source.pixels = pixel_rows::RowsOf(eye->image);
      source.part = And(eye->target, area);
      source.dx = eye->from.x - eye->target.left;
      source.dy = eye->from.y - eye->target.top;
      source.mask = eye->tint & 0x00FFFFFF;
    }
    return;
  }
  if (rows.kind == RowPass::Kind::kCopies) {
    for (const RectCopy& copy : rows.copies) {
      if (copy.source == nullptr) continue;
      RowPass::RowSource& source = rows.sources[rows.sourceCount++];
      source.pixels = pixel_rows::RowsOf(copy.source);
      source.part = pixel_rows::CopiedPart(rows.frame, copy.target, copy.source, copy.from);
      source.dx = copy.from.x - copy.target.left;
      source.dy = copy.from.y - copy.target.top;
    }
    return;
  }
  assert(rows.kind == RowPass::Kind::kInterlaced);
  for (const RowPass::Lines& eye : rows.lines) {
    RowPass::RowSource& source = rows.sources[rows.sourceCount++];
    source.lines = LinesOfInterlaced(eye.s, eye.t, rows.kx, rows.ky, eye.parity);
    source.pixels = pixel_rows::RowsOf(eye.source);
    // The columns every line writes: one line's copy, cut to the frame's
    // and the image's columns.
    const TRect line{source.lines.left, 0, source.lines.right, 1};
    source.part = pixel_rows::CopiedPart(rows.frame, line, eye.source, TPoint{eye.s.left, 0});
    source.dx = eye.s.left - source.lines.left;
    source.sourceTop = eye.s.top;
    source.sourceHeight = eye.source->Height();
  }
}

// The plan of frame row `y` of a pass PlanRowSources planned. The
// anaglyph's eyes OR together, and it fills what neither covers.
frame_rows::RowPlan PlanRow(const RowPass& rows, int y) {
  frame_rows::RowPlan plan;
  plan.fill = rows.owner & 0x00FFFFFF;
  plan.orOverlaps = rows.kind == RowPass::Kind::kAnaglyph;
  for (int k = 0; k < rows.keptCount && !plan.orOverlaps; ++k)
    if (y >= rows.kept[k].top && y < rows.kept[k].bottom) plan.AddKept(rows.kept[k].left, rows.kept[k].right);
  for (int c = 0; c < rows.sourceCount; ++c) {
    const RowPass::RowSource& source = rows.sources[c];
    int sourceRow = y + source.dy;
    if (rows.kind == RowPass::Kind::kInterlaced) {
      const InterlacedLines& lines = source.lines;
      const int k = (y - lines.first) / 2;
      if (y < lines.first || (y - lines.first) % 2 != 0 || k >= lines.count) continue;
      sourceRow = source.sourceTop + k * rows.ky;
      if (sourceRow < 0 || sourceRow >= source.sourceHeight) continue;
    } else if (y < source.part.top || y >= source.part.bottom) {
      continue;
    }
    plan.AddCopy(source.part.left, source.part.right, source.pixels.Row(sourceRow) + source.part.left + source.dx,
                 source.mask);
  }
  return plan;
}

// Rows [first, last) of the frame, each written into the frame and, on its
// part inside `shown` (no part when it is null), onto the window at once.
void WriteRows(const RowPass& rows, const win32::DcPixels& window, const RECT* shown, int first, int last) {
  const PixelRows frame = pixel_rows::RowsOf(rows.frame);
  const int width = rows.frame->Width();
  const bool large = IsLargeFrame(rows.frame);
  for (int y = first; y < last; ++y) {
    frame_rows::WindowRow onWindow;
    if (shown != nullptr && y >= shown->top && y < shown->bottom)
      onWindow = {WindowPixel(window, shown->left, y), shown->left, shown->right, large};
    frame_rows::WriteRow(PlanRow(rows, y), frame.Row(y), width, onWindow);
  }
  win32::EndStreaming();
}

// Rows [first, last) of a composition, each composed into the frame and
// then, while it is in the nearest cache, copied onto its part inside
// `shown` (past the cache for a large frame).
void ComposeAndStreamRows(const RowPass& rows, const win32::DcPixels& window, const RECT* shown, int first,
                          int last) {
  const bool large = IsLargeFrame(rows.frame);
  const std::size_t bytes =
      shown != nullptr ? static_cast<std::size_t>(shown->right - shown->left) * sizeof(std::uint32_t) : 0;
  for (int y = first; y < last; ++y) {
    ComposeFrameRows(rows, y, y + 1);
    if (shown == nullptr || y < shown->top || y >= shown->bottom) continue;
    const auto* from = static_cast<const std::uint32_t*>(rows.frame->ScanLine(y)) + shown->left;
    win32::CopyRow(reinterpret_cast<std::uint8_t*>(WindowPixel(window, shown->left, y)),
                   reinterpret_cast<const std::uint8_t*>(from), bytes, large);
  }
  win32::EndStreaming();
}

}  // namespace

// The two eye views of a composition: read from an eye image in place
// where it is the whole view, built in the bands that compose from them
// where only their own rows are read, built whole first otherwise.
void TStereo::PrepareViews(const CompositionPass& pass, RowPass& rows) {
  pixel_rows::GiveSize(FViewLeft, rows.width, rows.height);
  pixel_rows::GiveSize(FViewRight, rows.width, rows.height);
  // A view that is its eye image's pixels whole (the image covers the
  // view and no icon goes on it) is read from the image where it lies.
  const bool icons = FControl->ShowIcon();
  PixelRows views[2];
  for (int eye = 0; eye < 2; ++eye) {
    const RectCopy& copy = rows.viewCopies[eye];
    if (!icons && copy.source != nullptr && IsEqual(copy.target, TRect{0, 0, rows.width, rows.height})) {
      const PixelRows image = pixel_rows::RowsOf(copy.source);
      views[eye] = PixelRows{image.Row(copy.from.y) + copy.from.x, image.stride};
      rows.views[eye] = nullptr;
    } else {
      views[eye] = pixel_rows::RowsOf(rows.views[eye]);
    }
  }
  rows.viewsInBands = !icons && rows.composition != StereoComposition::kHalfOverUnder;
  if (!rows.viewsInBands) {
    FRowWorkers->Run(
        rows.height, kBandRows, [&](int first, int last) { BuildEyeViewRows(rows, first, last); }, rows.shared);
    if (icons) {
      FViewLeft->Canvas()->Draw(pass.P.x, pass.P.y, FControl->IconLeft());
      FViewRight->Canvas()->Draw(pass.P.x, pass.P.y, FControl->IconRight());
    }
  }
  // Glasses that run with the eyes swapped see each view with the other eye.
  if (GlassesReversed()) std::swap(views[0], views[1]);
  rows.leftView = views[0];
  rows.rightView = views[1];
  rows.frameRows = pixel_rows::RowsOf(FFrameBitmap);
}

bool TStereo::ComposeInBands(const CompositionPass& pass, const TRect* kept, int keptCount) {
  RowPass rows;
  if (!PlanRowPass(pass, rows)) return false;
  rows.kept = kept;
  rows.keptCount = keptCount;
  rows.shared = std::int64_t{FFrameBitmap->Width()} * FFrameBitmap->Height() >= FSmallestSharedPass;

  if (rows.kind == RowPass::Kind::kComposition && rows.width > 0 && rows.height > 0) PrepareViews(pass, rows);

  const int frameHeight = FFrameBitmap->Height();
  const TRect frameBounds = BoundsOf(FFrameBitmap);
  TCanvas* canvas = FControl->Canvas();
  // The window's pixels, when the frame can be copied onto them as they
  // are: a plain 32-bit screen and an opaque frame, drawn with SRCCOPY.
  auto lockWindow = [&](std::optional<win32::DcPixels>& window) {
    window.emplace(canvas->Handle());
    if (!window->Locked() || !(window->Format() == win32::PixelFormat::Rgb32()) || FFrameBitmap->Transparent() ||
        canvas->CopyMode() != cmSrcCopy)
      window.reset();
  };

  if (!rows.iconsOnFrame) {
    std::optional<win32::DcPixels> window;
    lockWindow(window);
    const win32::RectList visible = window ? window->Visible(frameBounds) : win32::RectList{};
    // Where the window shows the frame in one rectangle (or not at all),
    // each row goes into the frame and onto the window at once.
    if (window && visible.size() <= 1) {
      const RECT* shown = visible.empty() ? nullptr : &visible.front();
      const int bandRows = rows.shared && FRowWorkers->Threads() > 1 ? kStreamedBandRows : frameHeight;
      if (rows.kind == RowPass::Kind::kComposition) {
        FRowWorkers->Run(
            frameHeight, bandRows,
            [&](int first, int last) { ComposeAndStreamRows(rows, *window, shown, first, last); }, rows.shared);
      } else {
        PlanRowSources(rows);
        FRowWorkers->Run(
            frameHeight, bandRows, [&](int first, int last) { WriteRows(rows, *window, shown, first, last); },
            rows.shared);
      }
      return true;
    }
    FRowWorkers->Run(
        frameHeight, kBandRows,
        [&](int first, int last) {
          ComposeFrameRows(rows, first, last);
          if (window) PresentRows(*window, visible, FFrameBitmap, first, last);
        },
        rows.shared);
    if (!window) canvas->Draw(0, 0, FFrameBitmap);
    return true;
  }

  FRowWorkers->Run(
      frameHeight, kBandRows, [&](int first, int last) { ComposeFrameRows(rows, first, last); }, rows.shared);
  DrawIcons(pass);
  std::optional<win32::DcPixels> window;
  lockWindow(window);
  if (!window) {
    canvas->Draw(0, 0, FFrameBitmap);
    return true;
  }
  const win32::RectList visible = window->Visible(frameBounds);
  FRowWorkers->Run(
      frameHeight, kBandRows, [&](int first, int last) { PresentRows(*window, visible, FFrameBitmap, first, last); },
      rows.shared);
  return true;
}
