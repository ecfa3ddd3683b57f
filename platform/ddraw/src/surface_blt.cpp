// Blt and BltFast: colour fills and copies onto a surface.
//
// A blit first takes what it needs from the bookkeeping (the buffers, the
// keys, the clipper), checks that neither surface is lost, locked or has a
// device context out, and marks both surfaces busy; then, without the
// bookkeeping lock, it works on the pixels under the buffers' own mutexes
// (the blitter takes them); last it marks them idle again. A surface that is being locked waits for
// the busy marks to go, so a Lock never shares memory with a blit.
#include "surface.h"

#include "blitter.h"
#include "bookkeeping.h"
#include "clipper.h"

#include <win32/gdi_blit.h>
#include <win32/rect_list.h>

namespace ddraw {
namespace {

// These flag groups are refused as a whole by UnsupportedBltFlags, one error code for each group,
// so a single bit of a group is enough to fail the call.
constexpr DWORD kAlphaBlt = DDBLT_ALPHADEST | DDBLT_ALPHADESTCONSTOVERRIDE | DDBLT_ALPHADESTNEG |
                            DDBLT_ALPHADESTSURFACEOVERRIDE | DDBLT_ALPHAEDGEBLEND | DDBLT_ALPHASRC |
                            DDBLT_ALPHASRCCONSTOVERRIDE | DDBLT_ALPHASRCNEG | DDBLT_ALPHASRCSURFACEOVERRIDE;
constexpr DWORD kZBlt = DDBLT_ZBUFFER | DDBLT_ZBUFFERDESTCONSTOVERRIDE | DDBLT_ZBUFFERDESTOVERRIDE |
                        DDBLT_ZBUFFERSRCCONSTOVERRIDE | DDBLT_ZBUFFERSRCOVERRIDE;
// Each of these flags takes an operand from DDBLTFX. BltCommon checks the pointer and dwSize
// against this set first, which is why the later reads of fx need no null test of their own.
constexpr DWORD kNeedsFx = DDBLT_COLORFILL | DDBLT_DEPTHFILL | DDBLT_ROP | DDBLT_KEYSRCOVERRIDE |
                           DDBLT_KEYDESTOVERRIDE | DDBLT_DDFX;

RECT Bounds(const SurfaceTraits& traits) { return RECT{0, 0, traits.width, traits.height}; }

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Right and bottom edges are exclusive, so a rectangle ending exactly at the bound still fits:
// right = 640 is inside a surface 640 wide, 641 is not.
bool Inside(const RECT& r, const RECT& bounds) {
  return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom;
}

// Both ends of the range are cut to the bits a pixel really has, since stray high bits would keep
// the key from matching. At 16 bits a key of 0xFFFFF81F becomes 0xF81F.
win32::ColorKey RangeOf(const DDCOLORKEY& key, int bitCount) {
  const std::uint32_t mask = PixelMask(bitCount);
  return {key.dwColorSpaceLowValue & mask, key.dwColorSpaceHighValue & mask};
}

// Flags this layer does not do, with the code that says which part is
// missing; DD_OK when all are supported.
HRESULT UnsupportedBltFlags(DWORD flags, const DDBLTFX* fx) {
  // The first group that matches decides the code: alpha and z flags together report
  // DDERR_NOALPHAHW.
  if (flags & kAlphaBlt) return DDERR_NOALPHAHW;
  if (flags & kZBlt) return DDERR_NOZBUFFERHW;
  if (flags & DDBLT_ROTATIONANGLE) return DDERR_NOROTATIONHW;
  if (flags & DDBLT_DDROPS) return DDERR_NODDROPSHW;
  // Only mirroring and right-angle rotation are refused here. Other dwDDFX bits pass and have no
  // effect, because BlitRequest does not carry them.
  if ((flags & DDBLT_DDFX) && fx) {
    if (fx->dwDDFX & (DDBLTFX_MIRRORLEFTRIGHT | DDBLTFX_MIRRORUPDOWN)) return DDERR_NOMIRRORHW;
    if (fx->dwDDFX & (DDBLTFX_ROTATE90 | DDBLTFX_ROTATE180 | DDBLTFX_ROTATE270)) return DDERR_NOROTATIONHW;
  }
  return DD_OK;
}

}  // namespace

// Everything one blit needs, as the caller asked for it.
struct Surface::BlitRequest {
  enum class Kind { Fill, Copy } kind = Kind::Copy;
  // The rectangles are borrowed, not owned. BltFastCommon points them at its own locals, which
  // works because Transfer finishes before it returns.
  RECT* destRect = nullptr;  // null: the whole surface
  Surface* source = nullptr;
  RECT* sourceRect = nullptr;
  std::uint32_t fill = 0;
  bool keySource = false;  // with the source's DDCKEY_SRCBLT key
  bool keyDest = false;    // with the destination's DDCKEY_DESTBLT key
  // An override works without keySource or keyDest, and takes the place of the surface's own key
  // when both are given.
  std::optional<DDCOLORKEY> sourceOverride, destOverride;
  bool refuseClipper = false;  // BltFast
};

HRESULT Surface::Blt(LPRECT destRect, LPDIRECTDRAWSURFACE source, LPRECT sourceRect, DWORD flags, LPDDBLTFX fx) {
  // A null source is legal, as fills have none. A pointer that is not one of our surfaces must be
  // told apart here, because From turns both into null.
  if (source != nullptr && From(source) == nullptr) return DDERR_INVALIDOBJECT;
  return BltCommon(destRect, From(source), sourceRect, flags, fx);
}

HRESULT Surface::Blt(LPRECT destRect, LPDIRECTDRAWSURFACE4 source, LPRECT sourceRect, DWORD flags,
                     LPDDBLTFX fx) {
  if (source != nullptr && From(source) == nullptr) return DDERR_INVALIDOBJECT;
  return BltCommon(destRect, From(source), sourceRect, flags, fx);
}

HRESULT Surface::BltCommon(LPRECT destRect, Surface* source, LPRECT sourceRect, DWORD flags, LPDDBLTFX fx) {
  if ((flags & kNeedsFx) && (fx == nullptr || fx->dwSize != sizeof(DDBLTFX))) return DDERR_INVALIDPARAMS;
  if (const HRESULT missing = UnsupportedBltFlags(flags, fx); FAILED(missing)) return missing;

  BlitRequest request;
  request.destRect = destRect;
  const bool fills = flags & (DDBLT_COLORFILL | DDBLT_DEPTHFILL);
  if ((flags & DDBLT_COLORFILL) && (flags & DDBLT_DEPTHFILL)) return DDERR_INVALIDPARAMS;
  if (flags & DDBLT_COLORFILL) {
    request.kind = BlitRequest::Kind::Fill;
    request.fill = fx->dwFillColor;
  } else if (flags & DDBLT_DEPTHFILL) {
    if (!traits_.format.isZBuffer) return DDERR_INVALIDPARAMS;
    request.kind = BlitRequest::Kind::Fill;
    request.fill = fx->dwFillDepth;
  } else if (flags & DDBLT_ROP) {
    // Reached only without a fill flag. SRCCOPY leaves the request a plain copy; the two constant
    // codes become fills that read no source.
    switch (fx->dwROP) {
      case SRCCOPY: break;
      case BLACKNESS:
        request.kind = BlitRequest::Kind::Fill;
        request.fill = 0;
        break;
      case WHITENESS:
        request.kind = BlitRequest::Kind::Fill;
        request.fill = 0xFFFFFFFF;
        break;
      default: return DDERR_NORASTEROPHW;
    }
  }
  // Only a copy records the source. For a fill request.source stays null even if the caller passed
  // a surface, so Transfer neither checks that surface nor marks it busy.
  if (request.kind == BlitRequest::Kind::Copy) {
    if (source == nullptr) return DDERR_INVALIDPARAMS;
    request.source = source;
    request.sourceRect = sourceRect;
    request.keySource = flags & DDBLT_KEYSRC;
    request.keyDest = flags & DDBLT_KEYDEST;
    if (flags & DDBLT_KEYSRCOVERRIDE) request.sourceOverride = fx->ddckSrcColorkey;
    if (flags & DDBLT_KEYDESTOVERRIDE) request.destOverride = fx->ddckDestColorkey;
  } else if (fills && (flags & (DDBLT_KEYSRC | DDBLT_KEYSRCOVERRIDE))) {
    return DDERR_INVALIDPARAMS;
  }
  // Cuts the fill to the destination's pixel size: WHITENESS gives 0xFFFFFFFF, which becomes
  // 0xFFFF on a 16-bit surface.
  request.fill &= PixelMask(traits_.format.stored.bitCount);
  return Transfer(request);
}

HRESULT Surface::BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE source, LPRECT sourceRect, DWORD flags) {
  if (source != nullptr && From(source) == nullptr) return DDERR_INVALIDOBJECT;
  return BltFastCommon(x, y, From(source), sourceRect, flags);
}

HRESULT Surface::BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE4 source, LPRECT sourceRect, DWORD flags) {
  if (source != nullptr && From(source) == nullptr) return DDERR_INVALIDOBJECT;
  return BltFastCommon(x, y, From(source), sourceRect, flags);
}

HRESULT Surface::BltFastCommon(DWORD x, DWORD y, Surface* source, LPRECT sourceRect, DWORD flags) {
  constexpr DWORD kKnown = DDBLTFAST_SRCCOLORKEY | DDBLTFAST_DESTCOLORKEY | DDBLTFAST_WAIT;
  if (source == nullptr || (flags & ~kKnown) != 0) return DDERR_INVALIDPARAMS;
  const RECT from = sourceRect ? *sourceRect : Bounds(source->traits_);
  // x and y are unsigned and must be bounded before the casts below: 0xFFFFFFFF would turn into
  // -1, and a large value could overflow when the width is added.
  if (win32::IsEmptyRect(from) || !Inside(from, Bounds(source->traits_)) || x > static_cast<DWORD>(traits_.width) ||
      y > static_cast<DWORD>(traits_.height))
    return DDERR_INVALIDRECT;
  // The destination takes the size of the source rectangle, so BltFast never stretches. With x =
  // 10, y = 20 and a 32 by 32 source it is {10, 20, 42, 52}.
  RECT to{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + (from.right - from.left),
          static_cast<LONG>(y) + (from.bottom - from.top)};
  if (!Inside(to, Bounds(traits_))) return DDERR_INVALIDRECT;
  RECT fromCopy = from;
  BlitRequest request;
  request.destRect = &to;
  request.source = source;
  request.sourceRect = &fromCopy;
  request.keySource = flags & DDBLTFAST_SRCCOLORKEY;
  request.keyDest = flags & DDBLTFAST_DESTCOLORKEY;
  request.refuseClipper = true;
  return Transfer(request);
}

HRESULT Surface::Transfer(const BlitRequest& request) {
  Surface* const source = request.source;
  const RECT destBounds = Bounds(traits_);
  const RECT dest = request.destRect ? *request.destRect : destBounds;
  RECT from{};
  if (source) from = request.sourceRect ? *request.sourceRect : Bounds(source->traits_);
  if (!blit::IsWithinRange(dest) || !blit::IsWithinRange(from)) return DDERR_INVALIDRECT;
  // `from` stays all zero for a fill, so its emptiness counts only when there is a source.
  if (win32::IsEmptyRect(dest) || (source && win32::IsEmptyRect(from))) return DDERR_INVALIDRECT;
  if (source && !Inside(from, Bounds(source->traits_))) return DDERR_INVALIDRECT;

  // Take what the blit needs and mark both surfaces busy.
  win32::PixelBufferPtr destBuffer, sourceBuffer;
  blit::CopyOptions options;
  Clipper* clipper = nullptr;
  {
    std::lock_guard lock(Bookkeeping());
    auto refuses = [](const Surface* s) -> HRESULT {
      if (!s->UsableLocked()) return DDERR_SURFACELOST;
      // LockCommon sets locked_ already while it waits for running blits, so this test also keeps
      // new blits from prolonging that wait.
      if (s->locked_ || s->dc_) return DDERR_SURFACEBUSY;
      return DD_OK;
    };
    if (const HRESULT r = refuses(this); FAILED(r)) return r;
    if (source)
      if (const HRESULT r = refuses(source); FAILED(r)) return r;
    // BltFastCommon has refused a null source, so source can be read here. This and every other
    // refusal comes before the first busy count goes up, so an early return leaves nothing to
    // undo.
    if (request.refuseClipper && (clipper_ || source->clipper_)) return DDERR_BLTFASTCANTCLIP;
    // With a clipper the destination may hang over the edge and is trimmed below: {-10, 0, 90, 50}
    // shows as {0, 0, 90, 50}. Without one the same rectangle is an error.
    if (!clipper_ && !Inside(dest, destBounds)) return DDERR_INVALIDRECT;
    if (source) {
      const int sourceBits = source->traits_.format.stored.bitCount;
      if (request.keySource) {
        if (!source->srcBltKey_) return DDERR_COLORKEYNOTSET;
        options.sourceKey = RangeOf(*source->srcBltKey_, sourceBits);
      }
      if (request.sourceOverride) options.sourceKey = RangeOf(*request.sourceOverride, sourceBits);
      if (request.keyDest) {
        if (!destBltKey_) return DDERR_COLORKEYNOTSET;
        options.destKey = RangeOf(*destBltKey_, traits_.format.stored.bitCount);
      }
      if (request.destOverride) options.destKey = RangeOf(*request.destOverride, traits_.format.stored.bitCount);
      sourceBuffer = source->buffer_;
      // A surface copied onto itself is counted twice, here and as the destination; FinishTransfer
      // takes both counts off again.
      ++source->blitsInFlight_;
    }
    destBuffer = buffer_;
    ++blitsInFlight_;
    clipper = clipper_;
    // The clipper is used after the lock is dropped, when the surface's own reference may already
    // be gone, so the blit holds one until it has the rectangles.
    if (clipper) clipper->AddRef();
  }

  HRESULT result = DD_OK;
  const RECT shown = win32::Intersection(dest, destBounds);
  if (!clipper && source && SameRect(shown, dest) &&
      blit::IsPlainCopy(*destBuffer, dest, *sourceBuffer, from, options)) {
    // The common case of one surface's rows onto another (or onto itself)
    // needs no clip list and no GDI blit.
    blit::CopyRows(*destBuffer, dest, *sourceBuffer, from);
    // Every way out after the marking must pass through FinishTransfer; a count left behind would
    // keep a Lock with DDLOCK_WAIT waiting forever.
    FinishTransfer(source);
    return DD_OK;
  }
  std::vector<RECT> parts = win32::RectListOf(shown);
  // A clipper without a list sets the result instead of returning, so that its reference is still
  // released and the surfaces are still marked idle.
  if (clipper) {
    if (auto rects = clipper->ClipRects())
      parts = win32::ClipTo(*rects, shown);
    else
      result = DDERR_NOCLIPLIST;
    clipper->Release();
  }
  if (SUCCEEDED(result)) {
    // dest and from are passed whole, with the visible parts beside them, so clipping limits what
    // is written without changing how source maps to destination.
    if (!source)
      blit::Fill(*destBuffer, parts, request.fill);
    else if (destBuffer != sourceBuffer && blit::IsPlainCopy(*destBuffer, dest, *sourceBuffer, from, options))
      // Clipped only: the rows of each visible part, as in the common case.
      blit::CopyRowsClipped(*destBuffer, dest, *sourceBuffer, from, parts);
    else
      blit::Copy(*destBuffer, dest, *sourceBuffer, from, std::move(parts), options);
  }

  FinishTransfer(source);
  return result;
}

void Surface::FinishTransfer(Surface* source) {
  {
    // The counts change under the lock that LockCommon holds while testing them, so a waiter
    // cannot miss the change between its test and its sleep.
    std::lock_guard lock(Bookkeeping());
    --blitsInFlight_;
    if (source) --source->blitsInFlight_;
  }
  // All waiters share this one condition whatever surface they wait for, so each is woken to test
  // its own count; waking just one could pick the wrong one.
  BlitsFinished().notify_all();
}

}  // namespace ddraw
