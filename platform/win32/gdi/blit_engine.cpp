#include "blit_engine.h"

#include <win32/gdi_device.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "color_codec.h"
#include "pixel_access.h"

namespace win32 {
namespace {

// ---- Source to target conversion ------------------------------------------------------

bool SameTables(const PixelBuffer& a, const PixelBuffer& b) {
  return a.colorTable.size() == b.colorTable.size() &&
         std::equal(a.colorTable.begin(), a.colorTable.end(), b.colorTable.begin(),
                    [](const RGBQUAD& x, const RGBQUAD& y) {
                      return x.rgbRed == y.rgbRed && x.rgbGreen == y.rgbGreen && x.rgbBlue == y.rgbBlue;
                    });
}

bool IsMasks(const PixelFormat& f, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return f.redMask == r && f.greenMask == g && f.blueMask == b;
}

// Turns a row of source pixels into target pixels. Chosen once per blit so
// that the per-pixel loop is a plain switch-free loop.
class RowConverter {
 public:
  RowConverter(const BlitSource& source, const BlitTarget& target)
      : srcBits_(source.buffer->format.bitCount),
        srcCodec_(source.buffer->format),
        dstCodec_(target.buffer->format),
        encoder_(*target.buffer) {
    const PixelBuffer& src = *source.buffer;
    const PixelBuffer& dst = *target.buffer;
    const PixelFormat sf = NormalizedFormat(src.format);
    const PixelFormat df = NormalizedFormat(dst.format);
    if (target.monochrome && !source.monochrome) {
      kind_ = Kind::ToMono;
      monoKey_ = ColorToPixel(source.bkColor, src);
    } else if (source.monochrome && !target.monochrome) {
      kind_ = Kind::Lut;
      lut_ = {ColorToPixel(target.textColor, dst), ColorToPixel(target.bkColor, dst)};
    } else if (sf == df && (!sf.IsIndexed() || source.monochrome || SameTables(src, dst))) {
      kind_ = Kind::Raw;
    } else if (sf.IsIndexed()) {
      kind_ = Kind::Lut;
      PixelDecoder decoder(src);
      lut_.resize(std::size_t{1} << sf.bitCount);
      for (std::size_t i = 0; i < lut_.size(); ++i)
        lut_[i] = encoder_.Encode(decoder.Decode(static_cast<std::uint32_t>(i)));
    } else if (df.IsIndexed()) {
      kind_ = Kind::DirectToIndexed;
    } else {
      const bool src888 = IsMasks(sf, 0xFF0000, 0xFF00, 0xFF);
      const bool dst888 = IsMasks(df, 0xFF0000, 0xFF00, 0xFF);
      if (src888 && dst888) kind_ = Kind::Rgb888To888;
      else if (src888 && IsMasks(df, 0xF800, 0x07E0, 0x001F)) kind_ = Kind::Rgb888To565;
      else if (src888 && IsMasks(df, 0x7C00, 0x03E0, 0x001F)) kind_ = Kind::Rgb888To555;
      else if (dst888 && IsMasks(sf, 0xF800, 0x07E0, 0x001F)) kind_ = Kind::Rgb565To888;
      else if (dst888 && IsMasks(sf, 0x7C00, 0x03E0, 0x001F)) kind_ = Kind::Rgb555To888;
      else kind_ = Kind::Direct;
    }
  }

  // Pixels pass through unchanged: a same-format copy may move bytes.
  bool IsRaw() const { return kind_ == Kind::Raw; }

  void Convert(const std::uint8_t* row, const int* columns, int count, std::uint32_t* out) {
    pixels::DispatchBits(srcBits_, [&]<int Bits>() { ConvertAs<Bits>(row, columns, count, out); });
  }

 private:
  enum class Kind { Raw, Lut, ToMono, Rgb888To888, Rgb888To565, Rgb888To555, Rgb565To888, Rgb555To888, Direct, DirectToIndexed };

  static std::uint32_t Widen5(std::uint32_t v) { return (v << 3) | (v >> 2); }
  static std::uint32_t Widen6(std::uint32_t v) { return (v << 2) | (v >> 4); }

  template <int Bits>
  void ConvertAs(const std::uint8_t* row, const int* columns, int count, std::uint32_t* out) {
    auto each = [&](auto&& transform) {
      for (int i = 0; i < count; ++i) out[i] = transform(pixels::Fetch<Bits>(row, columns[i]));
    };
    switch (kind_) {
      case Kind::Raw: each([](std::uint32_t v) { return v; }); break;
      case Kind::Lut: {
        const std::uint32_t* lut = lut_.data();
        const std::uint32_t last = static_cast<std::uint32_t>(lut_.size() - 1);
        each([=](std::uint32_t v) { return lut[v & last]; });
        break;
      }
      case Kind::ToMono: each([key = monoKey_](std::uint32_t v) { return v == key ? 1u : 0u; }); break;
      case Kind::Rgb888To888: each([](std::uint32_t v) { return v & 0xFFFFFFu; }); break;
      case Kind::Rgb888To565:
        each([](std::uint32_t v) { return ((v >> 8) & 0xF800u) | ((v >> 5) & 0x07E0u) | ((v >> 3) & 0x001Fu); });
        break;
      case Kind::Rgb888To555:
        each([](std::uint32_t v) { return ((v >> 9) & 0x7C00u) | ((v >> 6) & 0x03E0u) | ((v >> 3) & 0x001Fu); });
        break;
      case Kind::Rgb565To888:
        each([](std::uint32_t v) {
          return (Widen5((v >> 11) & 0x1F) << 16) | (Widen6((v >> 5) & 0x3F) << 8) | Widen5(v & 0x1F);
        });
        break;
      case Kind::Rgb555To888:
        each([](std::uint32_t v) {
          return (Widen5((v >> 10) & 0x1F) << 16) | (Widen5((v >> 5) & 0x1F) << 8) | Widen5(v & 0x1F);
        });
        break;
      case Kind::Direct: each([this](std::uint32_t v) { return dstCodec_.Encode(srcCodec_.Decode(v)); }); break;
      case Kind::DirectToIndexed: each([this](std::uint32_t v) { return encoder_.Encode(srcCodec_.Decode(v)); }); break;
    }
  }

  int srcBits_;
  Kind kind_ = Kind::Raw;
  DirectCodec srcCodec_;
  DirectCodec dstCodec_;
  PixelEncoder encoder_;
  std::vector<std::uint32_t> lut_;
  std::uint32_t monoKey_ = 0;
};

// ---- Raster op over a row ----------------------------------------------------------------

template <class F>
void EachPixel(const std::uint32_t* s, const std::uint32_t* d, std::uint32_t* out, int n, F f) {
  for (int i = 0; i < n; ++i) out[i] = f(s[i], d[i]);
}

void ApplyRop(std::uint8_t code, std::uint32_t p, const std::uint32_t* s, const std::uint32_t* d,
              std::uint32_t* out, int n, std::uint32_t mask) {
  switch (code) {
    case 0x00: std::fill_n(out, n, 0u); break;
    case 0xFF: std::fill_n(out, n, mask); break;
    case 0xF0: std::fill_n(out, n, p & mask); break;
    case 0x88: EachPixel(s, d, out, n, [](auto sv, auto dv) { return sv & dv; }); break;
    case 0xEE: EachPixel(s, d, out, n, [](auto sv, auto dv) { return sv | dv; }); break;
    case 0x66: EachPixel(s, d, out, n, [](auto sv, auto dv) { return sv ^ dv; }); break;
    case 0x33: EachPixel(s, d, out, n, [mask](auto sv, auto) { return ~sv & mask; }); break;
    case 0x55: EachPixel(s, d, out, n, [mask](auto, auto dv) { return ~dv & mask; }); break;
    case 0x5A: EachPixel(s, d, out, n, [p, mask](auto, auto dv) { return (p ^ dv) & mask; }); break;
    case 0xC0: EachPixel(s, d, out, n, [p, mask](auto sv, auto) { return p & sv & mask; }); break;
    default:
      EachPixel(s, d, out, n, [code, p, mask](auto sv, auto dv) { return EvaluateRop(code, p, sv, dv) & mask; });
      break;
  }
}

void FetchRow(const PixelBuffer& buffer, const std::uint8_t* row, int x, int n, std::uint32_t* out) {
  pixels::DispatchBits(buffer.format.bitCount, [&]<int Bits>() {
    for (int i = 0; i < n; ++i) out[i] = pixels::Fetch<Bits>(row, x + i);
  });
}

void StoreRow(const PixelBuffer& buffer, std::uint8_t* row, int x, int n, const std::uint32_t* values) {
  pixels::DispatchBits(buffer.format.bitCount, [&]<int Bits>() {
    for (int i = 0; i < n; ++i) pixels::Store<Bits>(row, x + i, values[i]);
  });
}

// ---- Geometry ------------------------------------------------------------------------------

struct Axis {
  int start = 0;  // first covered coordinate
  int count = 0;
  bool mirrored = false;
};

Axis Normalize(int start, int extent) {
  if (extent < 0) return Axis{start + extent, -extent, true};
  return Axis{start, extent, false};
}

// The range [first, last) of map entries whose source lies in [0, limit).
std::pair<int, int> ValidRange(const std::vector<int>& map, int origin, int limit) {
  int first = -1, last = -1;
  for (int i = 0; i < static_cast<int>(map.size()); ++i) {
    const int s = origin + map[static_cast<std::size_t>(i)];
    if (s >= 0 && s < limit) {
      if (first < 0) first = i;
      last = i + 1;
    }
  }
  if (first < 0) return {0, 0};
  return {first, last};
}

// A private copy of part of a buffer, for blits whose source and target
// overlap in one buffer.
std::shared_ptr<PixelBuffer> CopyRegion(const PixelBuffer& from, const RECT& box) {
  const int w = box.right - box.left;
  const int h = box.bottom - box.top;
  auto copy = PixelBuffer::Create(w, h, from.format);
  copy->colorTable = from.colorTable;
  const int bits = from.format.bitCount;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = from.Row(box.top + y);
    std::uint8_t* dst = copy->Row(y);
    if (bits >= 8) {
      std::memcpy(dst, src + static_cast<std::size_t>(box.left) * (bits / 8), static_cast<std::size_t>(w) * (bits / 8));
    } else {
      pixels::DispatchBits(bits, [&]<int Bits>() {
        for (int x = 0; x < w; ++x) pixels::Store<Bits>(dst, x, pixels::Fetch<Bits>(src, box.left + x));
      });
    }
  }
  return copy;
}

struct BlitPlan {
  Axis dx, dy, sx, sy;
  std::vector<int> columns;  // absolute source column per destination column
  std::vector<int> rows;     // absolute source row per destination row
  RECT area{0, 0, 0, 0};     // destination pixels that have a source (buffer coordinates)
  bool straight = false;     // one-to-one, not mirrored
};

BlitPlan Plan(const BlitGeometry& g, const PixelBuffer* source) {
  BlitPlan plan;
  plan.dx = Normalize(g.x, g.width);
  plan.dy = Normalize(g.y, g.height);
  RECT area{plan.dx.start, plan.dy.start, plan.dx.start + plan.dx.count, plan.dy.start + plan.dy.count};
  if (!source) {
    plan.area = area;
    return plan;
  }
  plan.sx = Normalize(g.srcX, g.srcWidth);
  plan.sy = Normalize(g.srcY, g.srcHeight);
  const bool mirrorX = plan.dx.mirrored != plan.sx.mirrored;
  const bool mirrorY = plan.dy.mirrored != plan.sy.mirrored;
  plan.straight = !mirrorX && !mirrorY && plan.dx.count == plan.sx.count && plan.dy.count == plan.sy.count;
  plan.columns = StretchMap(plan.dx.count, plan.sx.count, mirrorX);
  plan.rows = StretchMap(plan.dy.count, plan.sy.count, mirrorY);
  const auto [c0, c1] = ValidRange(plan.columns, plan.sx.start, source->width);
  const auto [r0, r1] = ValidRange(plan.rows, plan.sy.start, source->height);
  for (int& c : plan.columns) c += plan.sx.start;
  for (int& r : plan.rows) r += plan.sy.start;
  plan.area = RECT{area.left + c0, area.top + r0, area.left + c1, area.top + r1};
  return plan;
}

// The source pixels a plan reads, within `area` of the destination.
RECT SourceBox(const BlitPlan& plan, const RECT& area) {
  const int i0 = area.left - plan.dx.start, i1 = area.right - plan.dx.start - 1;
  const int j0 = area.top - plan.dy.start, j1 = area.bottom - plan.dy.start - 1;
  const int ca = plan.columns[static_cast<std::size_t>(i0)], cb = plan.columns[static_cast<std::size_t>(i1)];
  const int ra = plan.rows[static_cast<std::size_t>(j0)], rb = plan.rows[static_cast<std::size_t>(j1)];
  return RECT{std::min(ca, cb), std::min(ra, rb), std::max(ca, cb) + 1, std::max(ra, rb) + 1};
}

bool Overlaps(const RECT& a, const RECT& b) { return !IsEmptyRect(Intersection(a, b)); }

void Run(const BlitTarget& target, const BlitSource* source, BlitPlan& plan, const RasterOp& op,
         COLORREF patternColor) {
  PixelBuffer& dst = *target.buffer;
  const RectList pieces = ClipTo(target.clip, plan.area);
  if (pieces.empty()) return;

  // Same buffer and overlapping: read from a snapshot of the source part.
  std::shared_ptr<PixelBuffer> snapshot;
  BlitSource view = source ? *source : BlitSource{};
  if (source && source->buffer == &dst) {
    const RECT box = SourceBox(plan, Bounds(pieces));
    if (Overlaps(box, Bounds(pieces))) {
      snapshot = CopyRegion(dst, box);
      view.buffer = snapshot.get();
      for (int& c : plan.columns) c -= box.left;
      for (int& r : plan.rows) r -= box.top;
    }
  }

  std::optional<RowConverter> converter;
  if (source) converter.emplace(view, target);
  const std::uint32_t pattern = op.usesPattern ? ColorToPixel(patternColor, dst) : 0;
  const std::uint32_t mask = PixelValueMask(dst);
  const int dstBits = dst.format.bitCount;
  const bool moveBytes = source && op.code == 0xCC && plan.straight && converter->IsRaw() && dstBits >= 8;
  const std::size_t bytesPerPixel = static_cast<std::size_t>(dstBits / 8);

  const int widest = plan.area.right - plan.area.left;
  std::vector<std::uint32_t> s(static_cast<std::size_t>(widest), 0), d(s), out(s);

  for (const RECT& piece : pieces) {
    const int n = piece.right - piece.left;
    const int* columns = source ? plan.columns.data() + (piece.left - plan.dx.start) : nullptr;
    for (int y = piece.top; y < piece.bottom; ++y) {
      std::uint8_t* dstRow = dst.Row(y);
      const std::uint8_t* srcRow =
          source ? view.buffer->Row(plan.rows[static_cast<std::size_t>(y - plan.dy.start)]) : nullptr;
      if (moveBytes) {
        std::memmove(dstRow + static_cast<std::size_t>(piece.left) * bytesPerPixel,
                     srcRow + static_cast<std::size_t>(columns[0]) * bytesPerPixel,
                     static_cast<std::size_t>(n) * bytesPerPixel);
        continue;
      }
      if (source) converter->Convert(srcRow, columns, n, s.data());
      if (op.code == 0xCC) {
        StoreRow(dst, dstRow, piece.left, n, s.data());
        continue;
      }
      if (op.usesDest) FetchRow(dst, dstRow, piece.left, n, d.data());
      ApplyRop(op.code, pattern, s.data(), d.data(), out.data(), n, mask);
      StoreRow(dst, dstRow, piece.left, n, out.data());
    }
  }
}

}  // namespace

std::vector<int> StretchMap(int count, int sourceCount, bool mirrored) {
  std::vector<int> map(static_cast<std::size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i)
    map[static_cast<std::size_t>(i)] =
        static_cast<int>(((2LL * i + 1) * sourceCount - 1) / (2LL * count));
  if (mirrored) std::reverse(map.begin(), map.end());
  return map;
}

bool ExecuteBlit(const BlitTarget& target, const BlitSource* source, const BlitGeometry& geometry,
                 const RasterOp& op, COLORREF patternColor) {
  if (!target.buffer) return false;
  if (!op.usesSource) source = nullptr;
  else if (!source || !source->buffer) return false;
  if (geometry.width == 0 || geometry.height == 0) return true;
  if (source && (geometry.srcWidth == 0 || geometry.srcHeight == 0)) return true;

  BlitPlan plan = Plan(geometry, source ? source->buffer : nullptr);
  if (IsEmptyRect(plan.area)) return true;

  if (!source || source->buffer == target.buffer) {
    std::lock_guard lock(target.buffer->mutex);
    Run(target, source, plan, op, patternColor);
  } else {
    std::scoped_lock lock(target.buffer->mutex, source->buffer->mutex);
    Run(target, source, plan, op, patternColor);
  }
  return true;
}

}  // namespace win32
