// TStereo: the stereo presenter of one stereo control (the presenter part of
// unit Properties).
//
// It holds the two eye images, composes them into a frame bitmap for the
// chosen stereo mode and draws that frame on its control; for page flipping
// it copies the eye images into DirectDraw page surfaces, from there into
// the surfaces they are shown from, and its flip thread puts those on the
// screen in turn when the video-synchronisation events arrive. It also
// draws a stereo cursor into both eye views.
//
// Modes: 0 mono view, 1 row-interlaced, 2 over/under, 3 page flipping,
// 4 colour anaglyph, 5 left/right. A number outside 0..5 composes nothing.
// Beside the modes, a composition of its own (compositions.h: Dubois
// anaglyphs, column and checkerboard interleave, squeezed halves) may be
// chosen with SetComposition; while stereo output runs with one chosen, it
// composes the frame instead of the mode and the active mode is 0, so the
// flip thread shows no pages.
//
// Threads: everything runs on the control's thread except Flip, which the
// flip thread calls, and the row work of a composition pass, which the
// presenter's own worker threads share with the control's thread in bands
// of rows while the pass runs (the pass waits for them; they touch only the
// bitmaps, window pixels and page-flipping surfaces of that pass). The two share the shown surfaces, the show rectangles,
// the overlay flag, whether page flipping is what is shown, and the flip
// count: the count is atomic, the rest is read by Flip only under
// FSurfaceMutex, which the control thread holds whenever it replaces or
// releases those surfaces, moves the show rectangles or starts or stops
// showing the pages. So a flip never touches a released surface, and never
// puts a page on the screen once another mode is in effect.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>

#include <ddraw/ddraw.h>
#include <presenter/compositions.h>
#include <presenter/control_first_mutex.h>
#include <support/band_pool.h>
#include <vcl/bitmap.h>
#include <vcl/canvas.h>
#include <vcl/colors.h>
#include <vcl/geometry.h>
#include <vcl/persistent.h>
#include <vcl/string_list.h>
#include <win32/types.h>

class TStereoControl;
class TFlipThread;
struct CompositionPass;
struct RowPass;

// The names of the two flip events the video-synchronisation source signals.
inline constexpr char kLeftFlipEventName[] = "LEFTFLIPEVENT";
inline constexpr char kRightFlipEventName[] = "RIGHTFLIPEVENT";

class TStereo : public TPersistent {
 public:
  explicit TStereo(TStereoControl* owner);
  ~TStereo() override;

  TStereo(const TStereo&) = delete;
  TStereo& operator=(const TStereo&) = delete;

  // ---- Presenting -----------------------------------------------------------
  // Draws the frame on the control (composing it first when called outside a
  // pass); in active page flipping restores lost surfaces instead.
  virtual void Paint();
  // One flip cycle; runs on the flip thread.
  virtual void Flip(int counter);
  // Shows the shown surfaces alternately without events (how < 0) or only
  // repositions the overlay (how >= 0).
  virtual void Flip0(int how);
  // One composition pass, limited to `area` when it is not null; presents.
  virtual void Update(TRect* area);

  // ---- Fills ----------------------------------------------------------------
  // Fills with the owner's colour: `what` 2 the eye images, 1 the frame; `eye`
  // 0 the left, 1 the right, anything else both.
  virtual void Clear(int eye, int what);
  // The same on the shown surfaces (what 1) and the pages (what 2), within
  // `area` when it is not null.
  virtual void Clear(int eye, int what, TRect* area);
  // Colour-fills `surface` with the owner's colour over `area` (null: whole).
  virtual void Clear(IDirectDrawSurface4* surface, TRect* area);

  // ---- Stereo cursor -----------------------------------------------------------
  // Draws both eye cursors for the client point (x, y); `force` redraws even
  // when nothing moved.
  virtual void DrawCursor(int x, int y, bool force);
  // Trims a bitmap into the cursor shape; (hotX, hotY) is the hot spot in it.
  virtual void SetCursorBitmap(HBITMAP bitmap, int hotX, int hotY);
  // Renders the cursor `cursor` points to (null: the last one) into the shape.
  virtual void SetCursor(HCURSOR* cursor);

  // ---- Settings -----------------------------------------------------------------
  virtual void SetSaveSizeX(bool value);
  virtual void SetSaveSizeY(bool value);
  virtual void SetReversed(bool value);

  int Width() const { return FWidth; }
  void SetWidth(int width);  // 0 takes the owner's Width; stored only
  int Height() const { return FHeight; }
  void SetHeight(int height);  // 0 takes the owner's Height; stored only
  int Mode() const { return FMode; }
  // Stops stereo output and selects mode `mode`.
  void SetMode(int mode);
  // Measured flip rate in eye images per second (both eyes together).
  int Frequency() const { return FFrequency; }
  TColor CursorColor() const { return FCursorColor; }
  void SetCursorColor(TColor color);
  TColor ColorLeft() const { return FColorLeft; }
  void SetColorLeft(TColor color);
  TColor ColorRight() const { return FColorRight; }
  void SetColorRight(TColor color);
  bool SaveSizeX() const { return FSaveSizeX; }
  bool SaveSizeY() const { return FSaveSizeY; }
  bool Reversed() const { return FReversed; }
  // 0 shows the left image in the mono view, 1 the right.
  int MonoPage() const { return FMonoPage; }
  void SetMonoPage(int page);  // any value but 0 stores 1
  // The viewer's eye distance in millimetres.
  int EyesDx() const { return FEyesDx; }
  void SetEyesDx(int millimetres);

  // Eye offsets in pixels; the setters recompose only when the owner's
  // AutoUpdate is on.
  int LeftDx() const { return FLeftDx; }
  void SetLeftDx(int value);
  int LeftDy() const { return FLeftDy; }
  void SetLeftDy(int value);
  int RightDx() const { return FRightDx; }
  void SetRightDx(int value);
  int RightDy() const { return FRightDy; }
  void SetRightDy(int value);
  // Depth offset of the right eye's cursor in pixels.
  int MouseDx() const { return FMouseDx; }
  void SetMouseDx(int value);
  int MouseDy() const { return FMouseDy; }
  void SetMouseDy(int value);

  // Starts or stops stereo output (for every mode, not only page flipping).
  void SetActive(bool on);
  bool Active() const { return FActive; }

  // The composition stereo output shows instead of the mode (kNone: the
  // mode's). Choosing one stops stereo output, as choosing a mode does.
  StereoComposition Composition() const { return FComposition; }
  void SetComposition(StereoComposition composition);
  // The composition in effect: the chosen one from the last activation,
  // kNone after a deactivation.
  StereoComposition ActiveComposition() const { return FActiveComposition; }

  // The threads a composition pass shares its rows between, the control's
  // thread included: at least 1 (1 composes on the control's thread only).
  // The pixels are the same for every number.
  int CompositionThreads() const { return FRowWorkers->Threads(); }
  void SetCompositionThreads(int threads) { FRowWorkers->SetThreads(threads); }
  // A frame of fewer pixels than this is composed on the control's thread
  // alone: waking the workers costs more than they save there (at 640 x 480
  // the copy passes took longer with four threads than with one).
  static constexpr std::int64_t kDefaultSmallestSharedPass = std::int64_t{1} << 19;
  std::int64_t SmallestSharedPass() const { return FSmallestSharedPass; }
  void SetSmallestSharedPass(std::int64_t pixels) { FSmallestSharedPass = pixels; }

  // ---- Surfaces and geometry -----------------------------------------------------
  // Creates the shown, page and cursor surfaces (reusing them when they exist
  // at the screen's depth); true when all exist.
  bool CreateBuffs();
  void DeleteBuffs();
  // Places the overlay at `dst` on the primary, showing `src` of it.
  void UpdateOverlay(TRect src, TRect dst);
  // The pixel value of colour `color` in the format of `surface`; 0 for null.
  DWORD GetFillMask(IDirectDrawSurface4* surface, TColor color);
  // Slides the page window `pos` over `image` so that it holds `view`, with a
  // 10-pixel margin; true when pos moved.
  static bool SetBufPos(const TRect& view, const TRect& image, TRect& pos);
  // Rebuilds the per-eye cursor images and redraws the cursor.
  void UpdateCursor();

  // ---- Public members ------------------------------------------------------------
  TBitmap* LeftBitmap = nullptr;   // left eye image, 2000 x 1500
  TBitmap* RightBitmap = nullptr;  // right eye image, 2000 x 1500
  TStringList* Modes = nullptr;    // mode names, each with its number as object

  // ---- State for inspection ------------------------------------------------------
  int ActiveMode() const { return FActiveMode; }
  int EyesDxPixels() const { return FEyesDxPixels; }
  bool Overlay() const { return FOverlay; }
  int PageWidth() const { return FPageWidth; }
  int PageHeight() const { return FPageHeight; }
  TBitmap* FrameBitmap() const { return FFrameBitmap; }
  TBitmap* CursorLeft() const { return FCursorLeft; }
  TBitmap* CursorRight() const { return FCursorRight; }
  TBitmap* CursorShape() const { return FCursorShape; }
  int HotSpotX() const { return FHotSpotX; }
  int HotSpotY() const { return FHotSpotY; }
  int MouseX() const { return FMouseX; }
  int MouseY() const { return FMouseY; }
  IDirectDrawSurface4* LeftShown() const { return FLeftShown; }
  IDirectDrawSurface4* RightShown() const { return FRightShown; }
  IDirectDrawSurface4* LeftPage() const { return FLeftPage; }
  IDirectDrawSurface4* RightPage() const { return FRightPage; }
  IDirectDrawSurface4* CursorSurface() const { return FCursorSurface; }
  TRect LeftBufPos() const { return FLeftBufPos; }
  TRect RightBufPos() const { return FRightBufPos; }
  TRect LeftShowRect() const;
  TRect RightShowRect() const;
  TFlipThread* FlipThread() const { return FFlipThread; }
  int FlipCount() const { return FFlipCount.load(); }

 private:
  // Construction helpers.
  TBitmap* NewStereoBitmap(int width, int height);
  void FillModes();
  void CreateFlipEvents();
  bool AtDesignTime() const;

  // Surfaces.
  void ComputePageSize();
  IDirectDrawSurface4* CreatePlainSurface(IDirectDraw4* dd, const DDPIXELFORMAT& format, int width,
                                          int height);
  void FillBlack(IDirectDrawSurface4* surface);
  void GivePalette(IDirectDraw4* dd, IDirectDrawSurface4* surface);
  bool CreateOverlayChain(IDirectDraw4* dd, const DDPIXELFORMAT& format);
  void CreatePlainShown(IDirectDraw4* dd, const DDPIXELFORMAT& format);
  bool HaveAllSurfaces() const;
  // UpdateOverlay with FSurfaceMutex already held.
  void UpdateOverlayLocked(TRect src, TRect dst);

  // Composition.
  CompositionPass BeginPass(TRect* area);
  // The frame fill of Clear(-1, 1) on a 32-bit frame, but for the `count`
  // rectangles the pass is about to overwrite whole.
  void ClearFrameOutside(const TRect* kept, int count);
  // Those rectangles for the pass; their number (at most 2).
  int OverwrittenByPass(const CompositionPass& pass, TRect* kept);
  void ComposeMono(const CompositionPass& pass);
  void ComposeInterlaced(const CompositionPass& pass);
  void ComposeOverUnder(const CompositionPass& pass);
  void ComposePageFlipping(const CompositionPass& pass);
  void ComposeAnaglyph(const CompositionPass& pass);
  void ComposeLeftRight(const CompositionPass& pass);
  void ComposeExtra(const CompositionPass& pass);
  // The pass in bands of rows on the worker threads, presented on the
  // window band by band; false, with nothing done, when the pass needs the
  // general way (scaled copies, bitmaps other than 32-bit, page flipping).
  bool ComposeInBands(const CompositionPass& pass, const TRect* kept, int keptCount);
  bool PlanRowPass(const CompositionPass& pass, RowPass& rows);
  void PrepareViews(const CompositionPass& pass, RowPass& rows);
  // The mode's icons on the frame (or, for a composition, on the views).
  void DrawIcons(const CompositionPass& pass);
  // One eye's view for ComposeExtra: `eye` at `target` from `source`, the
  // owner's colour around it, `icon` at the icon position when shown.
  void BuildEyeView(TBitmap* view, TBitmap* eye, const TRect& target, const TRect& source, TBitmap* icon,
                    const CompositionPass& pass);
  void BuildPage(TBitmap* eye, const TRect& source, TRect& bufPos, const TRect& imageBounds, TBitmap* icon,
                 TPoint iconAt, IDirectDrawSurface4* page, bool right, TRect& showRect);
  // Where the eye's shown image may differ from its page (FLeftShownDiffers
  // or FRightShownDiffers); the next two record a write that made it so.
  TRect& ShownDiffers(bool right) { return right ? FRightShownDiffers : FLeftShownDiffers; }
  void ShownMayDiffer(bool right, const TRect& area);
  void ShownDiffersEverywhere();
  bool CanBuildOnRows(TBitmap* eye, IDirectDrawSurface4* page);
  void BuildPageThroughDC(TBitmap* eye, const TRect& bufPos, TBitmap* icon, TPoint iconAt,
                          IDirectDrawSurface4* page);
  void PaintPageFlipping();
  bool GlassesReversed();

  // Cursor.
  void ComputeCursorRects(int x, int y, TRect& left, TRect& right);
  void EraseCursors();
  void DrawCursorsOnShown(const TRect& left, const TRect& right);
  void DrawCursorsColourSplit(const TRect& left, const TRect& right);
  // The colours of the two eyes' filters when the frame is an anaglyph (the
  // colour anaglyph mode, or an anaglyph composition in effect), before any
  // swap for reversed glasses; false for other frames.
  bool AnaglyphEyeColours(TColor& left, TColor& right) const;
  void CopyCursorToSurface();
  void MeasureFlipRate();

  // Starts or stops the flip cycle's showing of the pages.
  void SetShowPages(bool show);
  // Flip cycle: shows one eye's shown surface at the client origin (with an
  // overlay: flips the chain when the other eye's image is at its front);
  // called with FSurfaceMutex held.
  void ShowEye(bool right, const TRect& showRect, bool reposition);
  // The shown surface that holds the eye's image now: its own without an
  // overlay; with one, whichever end of the flip chain holds it (a flip
  // swaps the pixels of the two ends). Called with FSurfaceMutex held.
  IDirectDrawSurface4* ShownImageOf(bool right) const;

  TStereoControl* FControl;
  bool FActive = false;
  int FMode = 0;
  int FFrequency = 0;
  TColor FCursorColor = 0xFFFFFF;
  TColor FColorLeft = 0xFFFF00;
  TColor FColorRight = 0x0000FF;
  bool FSaveSizeX = true;
  bool FSaveSizeY = false;
  bool FReversed = false;
  int FMonoPage = 0;
  int FEyesDx = 65;
  int FWidth = 0;
  int FHeight = 0;
  int FLeftDx = 0, FLeftDy = 0, FRightDx = 0, FRightDy = 0;
  int FMouseDx = 0, FMouseDy = 0;
  int FActiveMode = 0;
  int FEyesDxPixels = 0;
  const bool FTryOverlay = true;
  bool FOverlay = false;
  // With an overlay: whether the front of the chain (FRightShown) holds the
  // right eye's image. Guarded by FSurfaceMutex.
  bool FFrontHoldsRight = true;
  int FPageWidth = 0;
  int FPageHeight = 0;

  TBitmap* FFrameBitmap = nullptr;
  TBitmap* FTintLeft = nullptr;
  TBitmap* FTintRight = nullptr;
  TBitmap* FIconWork = nullptr;
  StereoComposition FComposition = StereoComposition::kNone;
  StereoComposition FActiveComposition = StereoComposition::kNone;
  TBitmap* FViewLeft = nullptr;   // the eye views a composition is made of
  TBitmap* FViewRight = nullptr;
  TBitmap* FCursorLeft = nullptr;
  TBitmap* FCursorRight = nullptr;
  TBitmap* FCursorShape = nullptr;
  int FHotSpotX = 0, FHotSpotY = 0;
  int FMouseX = 0, FMouseY = 0;

  // Guards, against the flip thread, the members Flip reads below.
  mutable ControlFirstMutex FSurfaceMutex;
  // Signalled when the flip thread has pages to show, for a flip thread that
  // found none and pauses instead of spinning.
  std::condition_variable_any FSurfacesReady;
  // Page flipping is active: only then does the flip cycle show the pages.
  // The thread runs in every active mode, but in the others the frame on the
  // control is what the screen must show.
  bool FShowPages = false;
  IDirectDrawSurface4* FLeftShown = nullptr;
  IDirectDrawSurface4* FRightShown = nullptr;
  TRect FLeftShowRect{};
  TRect FRightShowRect{};
  // The primary and the control's window the surfaces were made for, held
  // so that Flip never reaches into the owner from the flip thread.
  IDirectDrawSurface4* FPrimary = nullptr;
  HWND FWindow = nullptr;
  DWORD FOverlayKey = 0;  // pixel value of the overlay's colour key (purple)

  IDirectDrawSurface4* FLeftPage = nullptr;
  IDirectDrawSurface4* FRightPage = nullptr;
  IDirectDrawSurface4* FCursorSurface = nullptr;
  TRect FLeftBufPos{};
  TRect FRightBufPos{};
  // Where each eye's shown image may hold other pixels than its page, in
  // page coordinates: nowhere once a pass has put the whole page onto it;
  // the cursor's rectangles after it is drawn there; everywhere after a
  // fill, a restore or new surfaces. A pass writes only the eye window onto
  // the shown surface when this lies inside the window.
  TRect FLeftShownDiffers = kShownDiffersEverywhere;
  TRect FRightShownDiffers = kShownDiffersEverywhere;
  static constexpr TRect kShownDiffersEverywhere{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};

  TFlipThread* FFlipThread = nullptr;
  std::unique_ptr<BandPool> FRowWorkers;
  std::int64_t FSmallestSharedPass = kDefaultSmallestSharedPass;
  HANDLE FLeftFlipEvent = nullptr;
  HANDLE FRightFlipEvent = nullptr;
  std::atomic<int> FFlipCount{0};
  unsigned FFlipTicks = 0;
};
