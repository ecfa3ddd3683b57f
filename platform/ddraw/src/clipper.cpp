/*
 * Answers which rectangles a blit may draw into, from a window's visible area or a stored list.
 * ClipRects is the common source: GetClipList packs its result into the caller's region record and
 * remembers it, and IsClipListChanged compares a fresh result with that memory. Setting a window
 * discards the list, and a list is refused while a window is set. Window queries run before the
 * bookkeeping lock is taken.
 */
#include "clipper.h"

#include "bookkeeping.h"
#include "identity.h"

#include <win32/gdi_device.h>
#include <win32/paint.h>
#include <win32/rect_list.h>
#include <win32/window.h>

#include <algorithm>
#include <cstring>

namespace ddraw {
namespace {

// Bounds what SetClipList allocates and copies: 65536 rectangles of 16 bytes are 1 MiB.
constexpr DWORD kMaxClipRects = 1u << 16;

// Compares in order, so the same area cut into other rectangles counts as different.
bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const RECT& x, const RECT& y) {
           return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
         });
}

}  // namespace

std::vector<RECT> WindowVisibleRects(HWND hwnd) {
  // A window DC is clipped to exactly the part of the client area that shows
  // on the screen, so its clip is the answer.
  HDC dc = ::GetDC(hwnd);
  if (dc == nullptr) return {};
  win32::DcState state;
  const bool known = win32::GetDcState(dc, &state);
  ::ReleaseDC(hwnd, dc);
  return known ? state.clip : std::vector<RECT>{};
}

Clipper* Clipper::From(IUnknown* object) {
  if (object == nullptr) return nullptr;
  void* self = nullptr;
  // The private interface id is how an object of this class is recognised; another implementation
  // fails the query and yields null.
  if (FAILED(object->QueryInterface(kIidClipperObject, &self))) return nullptr;
  return static_cast<Clipper*>(self);
}

HRESULT Clipper::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Hands out the pointer without adding a reference, so what From returns is borrowed and must
  // not be released. It must be stored as a Clipper*, the type From casts back to.
  if (iid == kIidClipperObject) {
    *object = this;
    return S_OK;
  }
  if (iid == IID_IUnknown || iid == IID_IDirectDrawClipper) {
    AddRef();
    *object = static_cast<IDirectDrawClipper*>(this);
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG Clipper::AddRef() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG Clipper::Release() {
  // The acquire-release order lets the thread that deletes see what the others wrote before their
  // last release.
  const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

std::optional<std::vector<RECT>> Clipper::ClipRects() {
  HWND hwnd;
  {
    std::lock_guard lock(Bookkeeping());
    // Only the handle is copied under the lock; the window is asked after the lock is gone, as
    // GetDC enters window code.
    if (!hwnd_) return list_;
    hwnd = hwnd_;
  }
  return WindowVisibleRects(hwnd);
}

HRESULT Clipper::GetClipList(LPRECT clip, LPRGNDATA data, LPDWORD size) {
  if (size == nullptr) return DDERR_INVALIDPARAMS;
  auto rects = ClipRects();
  if (!rects) return DDERR_NOCLIPLIST;
  {
    std::lock_guard lock(Bookkeeping());
    // The full list is kept, before the cut to `clip`, because IsClipListChanged compares full
    // lists. A call that only asks for the size updates it too.
    lastRead_ = *rects;
  }
  if (clip != nullptr) rects = win32::ClipTo(*rects, *clip);
  const DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects->size() * sizeof(RECT));
  if (data == nullptr) {
    *size = needed;
    return DD_OK;
  }
  // Two rectangles need 32 + 2 * 16 = 64 bytes. A smaller buffer gets the needed size and no data.
  if (*size < needed) {
    *size = needed;
    return DDERR_REGIONTOOSMALL;
  }
  RGNDATAHEADER header{};
  header.dwSize = sizeof(RGNDATAHEADER);
  header.iType = RDH_RECTANGLES;
  header.nCount = static_cast<DWORD>(rects->size());
  header.nRgnSize = static_cast<DWORD>(rects->size() * sizeof(RECT));
  header.rcBound = win32::Bounds(*rects);
  data->rdh = header;
  if (!rects->empty()) std::memcpy(data->Buffer, rects->data(), rects->size() * sizeof(RECT));
  return DD_OK;
}

HRESULT Clipper::GetHWnd(HWND* hwnd) {
  if (hwnd == nullptr) return DDERR_INVALIDPARAMS;
  std::lock_guard lock(Bookkeeping());
  *hwnd = hwnd_;
  return DD_OK;
}

HRESULT Clipper::Initialize(LPDIRECTDRAW, DWORD) { return DDERR_ALREADYINITIALIZED; }

HRESULT Clipper::IsClipListChanged(BOOL* changed) {
  if (changed == nullptr) return DDERR_INVALIDPARAMS;
  auto rects = ClipRects();
  // Having no list compares like an empty one. The remembered list stays as it is, so a change is
  // reported until GetClipList or SetHWnd reads it.
  std::lock_guard lock(Bookkeeping());
  *changed = SameRects(rects.value_or(std::vector<RECT>{}), lastRead_) ? FALSE : TRUE;
  return DD_OK;
}

HRESULT Clipper::SetClipList(LPRGNDATA data, DWORD flags) {
  if (flags != 0) return DDERR_INVALIDPARAMS;
  std::optional<std::vector<RECT>> list;
  if (data != nullptr) {
    const RGNDATAHEADER& h = data->rdh;
    if (h.dwSize != sizeof(RGNDATAHEADER) || h.iType != RDH_RECTANGLES || h.nCount > kMaxClipRects)
      return DDERR_INVALIDCLIPLIST;
    // A count of zero stores an empty list, whereas null data stores none, which ClipRects reports
    // as nothing.
    list.emplace(h.nCount);
    if (h.nCount > 0) std::memcpy(list->data(), data->Buffer, h.nCount * sizeof(RECT));
    for (const RECT& r : *list)
      if (r.left > r.right || r.top > r.bottom) return DDERR_INVALIDCLIPLIST;
  }
  std::lock_guard lock(Bookkeeping());
  if (hwnd_) return DDERR_CLIPPERISUSINGHWND;
  list_ = std::move(list);
  return DD_OK;
}

HRESULT Clipper::SetHWnd(DWORD flags, HWND hwnd) {
  if (flags != 0) return DDERR_INVALIDPARAMS;
  if (hwnd != nullptr && !IsWindow(hwnd)) return DDERR_INVALIDPARAMS;
  std::vector<RECT> now = hwnd ? WindowVisibleRects(hwnd) : std::vector<RECT>{};
  std::lock_guard lock(Bookkeeping());
  hwnd_ = hwnd;
  list_.reset();
  lastRead_ = std::move(now);
  return DD_OK;
}

}  // namespace ddraw
