/*
 * Turns a caller's surface description into one surface, or into a linked chain of them, and hands
 * back the root. Control runs in fixed stages: the caps are checked, a plan function lists the
 * members to make, memory is reserved for the whole list, the surfaces are built, and then they
 * are registered and attached under the bookkeeping lock. Nothing is reserved or allocated until
 * the plan has passed, so a refused description needs no undoing. From the reservation on, the
 * byte count must stay in step with what the surfaces record as theirs, because that is what goes
 * back to the video memory budget.
 */
#include "surface_factory.h"

#include "adapter.h"
#include "bookkeeping.h"

#include <win32/screen.h>

#include <algorithm>
#include <new>

namespace ddraw {
namespace {

constexpr int kMaxSide = 16384;
constexpr long long kMaxPixels = 64LL * 1024 * 1024;
// With the front buffer, a flipping chain can thus have up to nine surfaces.
constexpr DWORD kMaxBackBuffers = 8;

// Caps that describe a surface's role in a chain or on the screen. The code here adds them itself,
// so BuildSurface refuses them from a caller.
constexpr DWORD kSetByDirectDraw = DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER | DDSCAPS_VISIBLE;
constexpr DWORD kNotOffered = DDSCAPS_LIVEVIDEO | DDSCAPS_HWCODEC | DDSCAPS_MODEX | DDSCAPS_VIDEOPORT |
                              DDSCAPS_STANDARDVGAMODE | DDSCAPS_RESERVED1 | DDSCAPS_RESERVED2 | DDSCAPS_RESERVED3;
// The placement caps, which WithMemory clears and replaces with the memory really used.
constexpr DWORD kMemoryCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
// A primary surface may carry none of these; PlanPrimary refuses them.
constexpr DWORD kKinds = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_OVERLAY | DDSCAPS_ZBUFFER | DDSCAPS_TEXTURE;

// One surface to make: its size, and its caps before memory placement.
struct Member {
  int width;
  int height;
  DWORD caps;
  DWORD backBufferCount = 0;
  DWORD mipMapCount = 0;
};

// Counts whole rows as stored, padding included. BuildSurface uses this both for the total it
// reserves and for each surface's videoBytes, so the two sums agree.
std::uint64_t BytesOf(const Member& m, const SurfaceFormat& format) {
  return static_cast<std::uint64_t>(win32::DibStride(m.width, format.stored.bitCount)) *
         static_cast<std::uint64_t>(m.height);
}

// Refuses a missing or zero side, then a side over the limit, then too large an area. A surface of
// 16384 by 4096 has exactly kMaxPixels pixels and passes; 16384 by 4097 gives DDERR_TOOBIGSIZE.
// PlanOffScreen relies on these limits when it casts the sides to int.
HRESULT CheckSize(const DDSURFACEDESC2& desc) {
  if ((desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
  if (desc.dwWidth == 0 || desc.dwHeight == 0) return DDERR_INVALIDPARAMS;
  if (desc.dwWidth > static_cast<DWORD>(kMaxSide)) return DDERR_TOOBIGWIDTH;
  if (desc.dwHeight > static_cast<DWORD>(kMaxSide)) return DDERR_TOOBIGHEIGHT;
  if (static_cast<long long>(desc.dwWidth) * desc.dwHeight > kMaxPixels) return DDERR_TOOBIGSIZE;
  return DD_OK;
}

// The surfaces of a flipping chain: the front, then its back buffers.
std::vector<Member> FlipChain(int width, int height, DWORD caps, DWORD backBuffers) {
  std::vector<Member> members;
  // The front alone carries the back buffer count; the others keep the default of 0.
  members.push_back({width, height, caps | DDSCAPS_FRONTBUFFER, backBuffers});
  for (DWORD i = 0; i < backBuffers; ++i) {
    // The back buffers are not the primary themselves, so that cap comes off. Just the first one
    // is marked DDSCAPS_BACKBUFFER: with two back buffers the list is the front, the marked back
    // buffer, and a third surface with neither mark.
    DWORD back = caps & ~static_cast<DWORD>(DDSCAPS_PRIMARYSURFACE);
    if (i == 0) back |= DDSCAPS_BACKBUFFER;
    members.push_back({width, height, back});
  }
  return members;
}

// The levels of a mip-map chain, each half the size of the one before.
std::vector<Member> MipChain(int width, int height, DWORD caps, DWORD levels) {
  if (levels == 0) {  // as many as halving allows
    levels = 1;
    // A side that has reached 1 stays there while the other goes on halving. From 64 by 16 the
    // levels are 64x16, 32x8, 16x4, 8x2, 4x1, 2x1 and 1x1, so the count ends at 7.
    for (int w = width, h = height; w > 1 || h > 1; w = std::max(1, w / 2), h = std::max(1, h / 2)) ++levels;
  }
  std::vector<Member> members;
  for (DWORD i = 0; i < levels; ++i) {
    // Each level records how many levels remain from itself down: in a chain of 7 the root says 7
    // and the smallest says 1.
    members.push_back({width, height, caps, 0, levels - i});
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
  }
  return members;
}

win32::PixelBufferPtr NewBuffer(const Member& m, const SurfaceFormat& format) {
  auto buffer = win32::PixelBuffer::Create(m.width, m.height, format.stored);
  if (format.stored.bitCount == 8) {
    // Until a palette is set, an 8-bit surface shows through the system
    // palette, as the display does.
    const std::vector<PALETTEENTRY> system = win32::GetSystemPalette();
    // PALETTEENTRY and RGBQUAD hold their colours in opposite order, hence the copy by field. The
    // second bound covers a system palette with fewer than 256 entries.
    for (std::size_t i = 0; i < 256 && i < system.size(); ++i)
      buffer->colorTable[i] = RGBQUAD{system[i].peBlue, system[i].peGreen, system[i].peRed, 0};
  }
  return buffer;
}

// Places the members in video or system memory; on success `video` says
// which and the budget holds the bytes.
HRESULT PlaceMemory(DWORD caps, std::uint64_t bytes, bool* video) {
  // These caps insist on video memory. Without any of them, a failed reservation falls back to
  // system memory.
  const bool wantsVideo = caps & (DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM | DDSCAPS_OVERLAY);
  if (caps & DDSCAPS_SYSTEMMEMORY) {
    *video = false;
    // System memory is not charged to the budget, so nothing is reserved and nothing has to be
    // given back.
    return DD_OK;
  }
  *video = VideoMemory::Reserve(bytes);
  if (!*video && wantsVideo) return DDERR_OUTOFVIDEOMEMORY;
  return DD_OK;
}

DWORD WithMemory(DWORD caps, bool video) {
  // The caller's placement caps were a wish; the finished surface reports where it really lies. A
  // surface asked for without any placement cap gets one here.
  caps &= ~kMemoryCaps;
  return caps | (video ? DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM : DDSCAPS_SYSTEMMEMORY);
}

// Checks the caps of a primary surface and lists its members.
HRESULT PlanPrimary(const DDSURFACEDESC2& desc, DWORD caps, const CreationRules& rules,
                    std::vector<Member>* members) {
  if (caps & (kKinds | DDSCAPS_MIPMAP | DDSCAPS_SYSTEMMEMORY)) return DDERR_INVALIDCAPS;
  // A primary takes its size from the current screen mode, so the caller may not give one.
  if (desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
  if (rules.exclusive && rules.primaryExists) return DDERR_PRIMARYSURFACEALREADYEXISTS;
  const win32::ScreenMode mode = win32::GetScreenMode();
  // Added after BuildSurface has refused this cap from the caller, so its presence comes from
  // here.
  caps |= DDSCAPS_VISIBLE;
  if (caps & DDSCAPS_FLIP) {
    // Flipping the primary needs exclusive mode, the COMPLEX cap and a back buffer count from 1 to
    // 8.
    if (!rules.exclusive) return DDERR_NOEXCLUSIVEMODE;
    if (!(caps & DDSCAPS_COMPLEX) || !(desc.dwFlags & DDSD_BACKBUFFERCOUNT)) return DDERR_INVALIDCAPS;
    if (desc.dwBackBufferCount == 0 || desc.dwBackBufferCount > kMaxBackBuffers) return DDERR_INVALIDPARAMS;
    *members = FlipChain(mode.width, mode.height, caps, desc.dwBackBufferCount);
  } else {
    if (desc.dwFlags & DDSD_BACKBUFFERCOUNT) return DDERR_INVALIDCAPS;
    members->push_back({mode.width, mode.height, caps});
  }
  return DD_OK;
}

// Checks the caps of any other surface, chooses its format and lists its
// members.
HRESULT PlanOffScreen(const DDSURFACEDESC2& desc, DWORD caps, SurfaceFormat* format,
                      std::vector<Member>* members) {
  // This has to come first: it proves that width and height are present and small enough for the
  // code below.
  if (const HRESULT size = CheckSize(desc); FAILED(size)) return size;
  const bool zBuffer = caps & DDSCAPS_ZBUFFER;
  if (zBuffer && (caps & (DDSCAPS_OVERLAY | DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE | DDSCAPS_FLIP | DDSCAPS_MIPMAP)))
    return DDERR_INVALIDCAPS;
  if ((caps & DDSCAPS_OVERLAY) && (caps & (DDSCAPS_SYSTEMMEMORY | DDSCAPS_TEXTURE))) return DDERR_INVALIDCAPS;
  if ((caps & DDSCAPS_OVERLAY) && !OverlaysSupported()) return DDERR_NOOVERLAYHW;
  // A mip-map level must also be a texture, and a chain cannot both flip and hold mip-map levels.
  if ((caps & DDSCAPS_MIPMAP) && !(caps & DDSCAPS_TEXTURE)) return DDERR_INVALIDCAPS;
  if ((caps & DDSCAPS_FLIP) && (caps & DDSCAPS_MIPMAP)) return DDERR_INVALIDCAPS;

  if (desc.dwFlags & DDSD_PIXELFORMAT) {
    auto chosen = FormatFromDescription(desc.ddpfPixelFormat, zBuffer);
    if (!chosen) return DDERR_INVALIDPIXELFORMAT;
    *format = *chosen;
  } else {
    // Without a pixel format, other surfaces take the format of the current screen mode.
    if (zBuffer) return DDERR_INVALIDPIXELFORMAT;  // a z-buffer needs its depth
    *format = FormatOfBuffer(win32::GetScreenMode().Format());
  }

  const int width = static_cast<int>(desc.dwWidth), height = static_cast<int>(desc.dwHeight);
  if (caps & DDSCAPS_FLIP) {
    if (!(caps & DDSCAPS_COMPLEX) || !(desc.dwFlags & DDSD_BACKBUFFERCOUNT)) return DDERR_INVALIDCAPS;
    if (desc.dwBackBufferCount == 0 || desc.dwBackBufferCount > kMaxBackBuffers) return DDERR_INVALIDPARAMS;
    *members = FlipChain(width, height, caps, desc.dwBackBufferCount);
  } else if ((caps & DDSCAPS_MIPMAP) && (caps & DDSCAPS_COMPLEX)) {
    // To MipChain, 0 means as many levels as halving allows. An explicit 0 is refused on the next
    // line, so that meaning is kept for descriptions without a count. MIPMAP without COMPLEX does
    // not come here and makes a single surface.
    const DWORD levels = (desc.dwFlags & DDSD_MIPMAPCOUNT) ? desc.dwMipMapCount : 0;
    if ((desc.dwFlags & DDSD_MIPMAPCOUNT) && (levels == 0 || levels > 16)) return DDERR_INVALIDPARAMS;
    *members = MipChain(width, height, caps, levels);
  } else {
    if (desc.dwFlags & DDSD_BACKBUFFERCOUNT) return DDERR_INVALIDCAPS;
    members->push_back({width, height, caps});
  }
  return DD_OK;
}

// Colour keys given in the description.
void ApplyKeys(const DDSURFACEDESC2& desc, Surface* surface) {
  const std::pair<DWORD, DWORD> kinds[] = {{DDSD_CKDESTOVERLAY, DDCKEY_DESTOVERLAY},
                                           {DDSD_CKDESTBLT, DDCKEY_DESTBLT},
                                           {DDSD_CKSRCOVERLAY, DDCKEY_SRCOVERLAY},
                                           {DDSD_CKSRCBLT, DDCKEY_SRCBLT}};
  // Runs parallel to `kinds`: entry i here is the key for the flag pair at i there, so the two
  // must be kept in the same order.
  const DDCOLORKEY keys[] = {desc.ddckCKDestOverlay, desc.ddckCKDestBlt, desc.ddckCKSrcOverlay, desc.ddckCKSrcBlt};
  for (int i = 0; i < 4; ++i)
    if (desc.dwFlags & kinds[i].first) {
      DDCOLORKEY key = keys[i];
      surface->SetColorKey(kinds[i].second | DDCKEY_COLORSPACE, &key);
    }
}

}  // namespace

// Sets *root to null first and fills it in as the last step, so a caller that gets a failure code
// finds null there.
HRESULT BuildSurface(DirectDraw* owner, const DDSURFACEDESC2& desc, const CreationRules& rules, Surface** root) {
  *root = nullptr;
  // A description without caps asks for a plain off-screen surface.
  DWORD caps = (desc.dwFlags & DDSD_CAPS) ? desc.ddsCaps.dwCaps : DDSCAPS_OFFSCREENPLAIN;
  if (caps & (kSetByDirectDraw | kNotOffered)) return DDERR_INVALIDCAPS;
  if (caps & DDSCAPS_NONLOCALVIDMEM) return DDERR_NONONLOCALVIDMEM;
  if ((caps & DDSCAPS_SYSTEMMEMORY) && (caps & (DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM))) return DDERR_INVALIDCAPS;
  // COMPLEX means a root with further surfaces, and the two kinds of chain made here are flipping
  // and mip-map chains.
  if ((caps & DDSCAPS_COMPLEX) && !(caps & (DDSCAPS_FLIP | DDSCAPS_MIPMAP))) return DDERR_INVALIDCAPS;

  const bool primary = caps & DDSCAPS_PRIMARYSURFACE;
  SurfaceFormat format;
  std::vector<Member> members;
  const HRESULT planned = primary ? PlanPrimary(desc, caps, rules, &members)
                                  : PlanOffScreen(desc, caps, &format, &members);
  if (FAILED(planned)) return planned;

  // The primary's own memory is the screen's; only its back buffers take
  // video memory.
  win32::PixelBufferPtr screen;
  if (primary) {
    screen = win32::GetScreenBuffer();
    // PlanPrimary chooses no format; the primary and its back buffers take the screen buffer's,
    // which a flip needs since it swaps their memory.
    format = FormatOfBuffer(screen->format);
  }
  std::uint64_t bytes = 0;
  // Member 0 of a primary is skipped as it uses the screen's memory. A primary with two back
  // buffers reserves for members 1 and 2; one without any reserves nothing.
  for (std::size_t i = primary ? 1 : 0; i < members.size(); ++i) bytes += BytesOf(members[i], format);
  bool video = true;
  if (!primary) {
    if (const HRESULT placed = PlaceMemory(caps, bytes, &video); FAILED(placed)) return placed;
  } else if (bytes > 0 && !VideoMemory::Reserve(bytes)) {
    return DDERR_OUTOFVIDEOMEMORY;
  }

  std::vector<Surface*> made;
  try {
    for (std::size_t i = 0; i < members.size(); ++i) {
      const Member& m = members[i];
      SurfaceTraits traits;
      traits.caps = WithMemory(m.caps, video);
      traits.width = m.width;
      traits.height = m.height;
      traits.format = format;
      traits.primary = primary && i == 0;
      traits.implicit = i > 0;
      // The surface's own share of the reservation: 0 for the primary and for system memory.
      traits.videoBytes = (video && !traits.primary) ? BytesOf(m, format) : 0;
      traits.backBufferCount = m.backBufferCount;
      traits.mipMapCount = (caps & DDSCAPS_MIPMAP) && (caps & DDSCAPS_COMPLEX) ? m.mipMapCount : 0;
      made.push_back(new Surface(owner, traits, traits.primary ? screen : NewBuffer(m, format)));
    }
  } catch (const std::bad_alloc&) {
    // Nothing is registered yet: the surfaces go without a trace, and the
    // budget gets its bytes back.
    for (Surface* s : made) s->Release();
    // The surfaces in `made` account for their share through videoBytes. What is left is the share
    // of the members that never became surfaces: if a chain of three fails at index 1, the loop
    // adds up members 1 and 2.
    if (video && made.size() < members.size()) {
      std::uint64_t taken = 0;
      for (std::size_t i = made.size(); i < members.size(); ++i)
        if (!(primary && i == 0)) taken += BytesOf(members[i], format);
      VideoMemory::Give(taken);
    }
    return DDERR_OUTOFMEMORY;
  }

  {
    // The whole chain is registered and linked under one hold of the lock, so other code that
    // takes the lock does not see it half built.
    std::lock_guard lock(Bookkeeping());
    for (std::size_t i = 0; i < made.size(); ++i) {
      made[i]->Register();
      if (i > 0) {
        const bool flipping = caps & DDSCAPS_FLIP;
        // Each surface hangs on the one before it, not on the root. A flipping chain also passes
        // its front; a mip-map chain passes null.
        made[i - 1]->AttachImplicit(made[i], flipping ? made[0] : nullptr);
      }
    }
  }
  if (caps & DDSCAPS_OVERLAY) EnsureOverlayProvider();
  ApplyKeys(desc, made[0]);
  *root = made[0];
  return DD_OK;
}

}  // namespace ddraw
