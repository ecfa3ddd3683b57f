#include "multi_picture.h"

#include <cassert>
#include <cstring>

namespace photos {
namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kApp2 = 0xE2;
constexpr char kMpfName[4] = {'M', 'P', 'F', '\0'};

// Index tags and the size of one picture's entry.
constexpr std::uint16_t kTagNumberOfImages = 0xB001;
constexpr std::uint16_t kTagEntries = 0xB002;
constexpr std::size_t kEntrySize = 16;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint16_t kTypeUndefined = 7;

// Markers that stand alone, without a length: TEM and the restarts.
bool StandsAlone(std::uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

// Reads numbers of the index in its own byte order, within its segment.
class IndexReader {
 public:
  IndexReader(std::span<const std::uint8_t> segment, bool bigEndian) : segment_(segment), big_(bigEndian) {}

  bool Has(std::size_t at, std::size_t count) const { return at <= segment_.size() && count <= segment_.size() - at; }
  std::uint16_t U16(std::size_t at) const {
    assert(Has(at, 2));
    return big_ ? static_cast<std::uint16_t>(segment_[at] << 8 | segment_[at + 1])
                : static_cast<std::uint16_t>(segment_[at + 1] << 8 | segment_[at]);
  }
  std::uint32_t U32(std::size_t at) const {
    assert(Has(at, 4));
    const std::uint32_t a = U16(at), b = U16(at + 2);
    return big_ ? (a << 16 | b) : (b << 16 | a);
  }

 private:
  std::span<const std::uint8_t> segment_;
  bool big_;
};

bool StartsJpeg(std::span<const std::uint8_t> bytes, std::size_t at) {
  return at <= bytes.size() && bytes.size() - at >= 3 && bytes[at] == kMarker && bytes[at + 1] == kStartOfImage &&
         bytes[at + 2] == kMarker;
}

// The index segment of the picture starting at 0 (its contents after
// "MPF\0"), and where those contents start in the file: offsets in the
// index count from there. Empty when the picture has none before its scan.
struct IndexSegment {
  std::span<const std::uint8_t> contents;
  std::size_t base = 0;
};

std::optional<IndexSegment> FindIndex(std::span<const std::uint8_t> bytes) {
  std::size_t at = 2;
  while (at + 4 <= bytes.size()) {
    if (bytes[at] != kMarker) return std::nullopt;
    const std::uint8_t marker = bytes[at + 1];
    if (marker == kMarker) {  // fill byte
      ++at;
      continue;
    }
    if (StandsAlone(marker)) {
      at += 2;
      continue;
    }
    if (marker == kStartOfScan || marker == kEndOfImage) return std::nullopt;
    const std::size_t length = static_cast<std::size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
    if (length < 2 || length > bytes.size() - at - 2) return std::nullopt;
    if (marker == kApp2 && length >= 2 + 4 && std::memcmp(&bytes[at + 4], kMpfName, 4) == 0)
      return IndexSegment{bytes.subspan(at + 8, length - 6), at + 8};
    at += 2 + length;
  }
  return std::nullopt;
}

// The first two pictures as the index gives them, when it holds together.
std::optional<PicturePair> PairFromIndex(std::span<const std::uint8_t> bytes) {
  const auto index = FindIndex(bytes);
  if (!index) return std::nullopt;
  const std::span<const std::uint8_t> table = index->contents;
  if (table.size() < 8) return std::nullopt;
  bool big;
  if (table[0] == 'M' && table[1] == 'M') big = true;
  else if (table[0] == 'I' && table[1] == 'I') big = false;
  else return std::nullopt;
  const IndexReader read(table, big);
  if (read.U16(2) != 42) return std::nullopt;
  const std::size_t ifd = read.U32(4);
  if (!read.Has(ifd, 2)) return std::nullopt;
  const std::size_t fields = read.U16(ifd);
  if (!read.Has(ifd + 2, fields * 12)) return std::nullopt;

  std::uint32_t pictures = 0;
  std::size_t entries = 0, entriesSize = 0;
  for (std::size_t i = 0; i < fields; ++i) {
    const std::size_t field = ifd + 2 + i * 12;
    const std::uint16_t tag = read.U16(field);
    const std::uint16_t type = read.U16(field + 2);
    const std::uint32_t count = read.U32(field + 4);
    if (tag == kTagNumberOfImages && type == kTypeLong && count == 1) pictures = read.U32(field + 8);
    if (tag == kTagEntries && type == kTypeUndefined) {
      entriesSize = count;
      entries = read.U32(field + 8);
    }
  }
  if (pictures < 2 || entriesSize < 2 * kEntrySize || !read.Has(entries, 2 * kEntrySize)) return std::nullopt;

  // The first picture's offset is 0 by definition: it starts the file.
  const std::size_t firstSize = read.U32(entries + 4);
  const std::size_t secondSize = read.U32(entries + kEntrySize + 4);
  const std::size_t secondOffset = read.U32(entries + kEntrySize + 8);
  if (firstSize < 4 || firstSize > bytes.size()) return std::nullopt;
  if (secondOffset > bytes.size() - index->base) return std::nullopt;
  const std::size_t secondStart = index->base + secondOffset;
  if (secondSize < 4 || secondSize > bytes.size() - secondStart || !StartsJpeg(bytes, secondStart))
    return std::nullopt;
  if (secondStart < firstSize) return std::nullopt;  // the two would overlap
  return PicturePair{bytes.subspan(0, firstSize), bytes.subspan(secondStart, secondSize)};
}

// The first two pictures found one after the other.
std::optional<PicturePair> PairByWalking(std::span<const std::uint8_t> bytes, std::string* problem) {
  const auto firstEnd = EndOfJpeg(bytes, 0);
  if (!firstEnd) {
    *problem = "its first picture does not end inside the file";
    return std::nullopt;
  }
  std::size_t secondStart = *firstEnd;
  while (secondStart < bytes.size() && !StartsJpeg(bytes, secondStart)) ++secondStart;
  if (secondStart >= bytes.size()) {
    *problem = "it holds one picture, and a stereo file holds two";
    return std::nullopt;
  }
  const auto secondEnd = EndOfJpeg(bytes, secondStart);
  if (!secondEnd) {
    *problem = "its second picture does not end inside the file";
    return std::nullopt;
  }
  return PicturePair{bytes.subspan(0, *firstEnd), bytes.subspan(secondStart, *secondEnd - secondStart)};
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  PutU16(out, static_cast<std::uint16_t>(value >> 16));
  PutU16(out, static_cast<std::uint16_t>(value));
}
void PutField(std::vector<std::uint8_t>& out, std::uint16_t tag, std::uint16_t type, std::uint32_t count,
              std::uint32_t value) {
  PutU16(out, tag);
  PutU16(out, type);
  PutU32(out, count);
  PutU32(out, value);
}

}  // namespace

std::optional<std::size_t> EndOfJpeg(std::span<const std::uint8_t> bytes, std::size_t start) {
  if (!StartsJpeg(bytes, start)) return std::nullopt;
  std::size_t at = start + 2;
  while (at + 2 <= bytes.size()) {
    if (bytes[at] != kMarker) return std::nullopt;
    const std::uint8_t marker = bytes[at + 1];
    if (marker == kMarker) {
      ++at;
      continue;
    }
    if (marker == kEndOfImage) return at + 2;
    if (StandsAlone(marker)) {
      at += 2;
      continue;
    }
    if (marker == kStartOfImage || at + 4 > bytes.size()) return std::nullopt;
    const std::size_t length = static_cast<std::size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
    if (length < 2 || length > bytes.size() - at - 2) return std::nullopt;
    at += 2 + length;
    if (marker != kStartOfScan) continue;
    // Entropy-coded data runs to the next marker: a 0xFF that is neither
    // a stuffed zero nor a restart nor a fill byte.
    while (at + 1 < bytes.size()) {
      if (bytes[at] != kMarker) {
        ++at;
        continue;
      }
      const std::uint8_t next = bytes[at + 1];
      if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
        at += 2;
      } else if (next == kMarker) {
        ++at;
      } else {
        break;
      }
    }
    if (at + 1 >= bytes.size()) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<PicturePair> SplitMultiPicture(std::span<const std::uint8_t> bytes, std::string* problem) {
  std::string reason;
  if (!StartsJpeg(bytes, 0)) reason = "it is not an MPO file (it does not start as a JPEG picture)";
  else if (auto pair = PairFromIndex(bytes)) return pair;
  else if (auto walked = PairByWalking(bytes, &reason)) return walked;
  if (problem) *problem = std::move(reason);
  return std::nullopt;
}

std::vector<std::uint8_t> JoinMultiPicture(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second) {
  assert(StartsJpeg(first, 0) && StartsJpeg(second, 0));
  // APP2: marker, length, "MPF\0", then the index from its TIFF header on:
  // header (8), field count (2), three fields (36), next-IFD offset (4),
  // two entries (32).
  constexpr std::uint32_t kHeaderAndIfd = 8 + 2 + 3 * 12 + 4;
  constexpr std::uint32_t kIndexSize = kHeaderAndIfd + 2 * kEntrySize;
  constexpr std::size_t kSegmentSize = 2 + 2 + 4 + kIndexSize;
  const std::size_t firstSize = first.size() + kSegmentSize;
  const std::size_t base = 2 + 2 + 2 + 4;  // SOI, marker, length, "MPF\0"

  std::vector<std::uint8_t> out;
  out.reserve(firstSize + second.size());
  out.insert(out.end(), first.begin(), first.begin() + 2);
  out.push_back(kMarker);
  out.push_back(kApp2);
  PutU16(out, static_cast<std::uint16_t>(kSegmentSize - 2));
  out.insert(out.end(), kMpfName, kMpfName + 4);
  out.insert(out.end(), {'M', 'M', 0, 42});
  PutU32(out, 8);  // the IFD follows the header
  PutU16(out, 3);
  PutField(out, 0xB000, kTypeUndefined, 4, 0x30313030);  // version "0100"
  PutField(out, kTagNumberOfImages, kTypeLong, 1, 2);
  PutField(out, kTagEntries, kTypeUndefined, 2 * kEntrySize, kHeaderAndIfd);
  PutU32(out, 0);  // no further IFD
  // Entries: attributes (a representative picture of a disparity set,
  // then a disparity picture), size, offset, no dependent pictures.
  PutU32(out, 0x20020002);
  PutU32(out, static_cast<std::uint32_t>(firstSize));
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, 0x00020002);
  PutU32(out, static_cast<std::uint32_t>(second.size()));
  PutU32(out, static_cast<std::uint32_t>(firstSize - base));
  PutU32(out, 0);
  assert(out.size() == 2 + kSegmentSize);
  out.insert(out.end(), first.begin() + 2, first.end());
  out.insert(out.end(), second.begin(), second.end());
  return out;
}

}  // namespace photos
