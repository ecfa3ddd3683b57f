/*
 * Turns the bytes of a surface file into nested header, layer and block records, or gives a reason
 * for refusing them. ReadSrfFile loads the file into memory and hands it to ParseSrf, which runs
 * one SrfParser down from the header through the layers to the blocks. Each level checks its
 * counts and offsets with Holds, charges the bytes with Spend, and only then sizes a container and
 * fills it. The ByteView accessors check nothing themselves, so that order must be kept. A failure
 * anywhere stops the descent and travels up as false, its text waiting in error_.
 */
#include <surfaces/format/srf_reader.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

namespace srf {
namespace {

// Little-endian fields at given offsets of a span whose bounds the caller
// has checked.
class ByteView {
 public:
  explicit ByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }

  // Whether `count` records of `recordBytes` each fit from `offset` on.
  bool Holds(std::int64_t offset, std::int64_t count, std::size_t recordBytes) const {
    if (offset < 0 || count < 0) return false;
    const auto size = static_cast<std::int64_t>(bytes_.size());
    if (offset > size) return false;
    // Dividing the remaining bytes avoids a product that could overflow. With 1000 bytes, offset
    // 252 and 228-byte records, 748 / 228 is 3, so a fourth record is refused. An offset equal to
    // the size passes only with count 0.
    return count <= (size - offset) / static_cast<std::int64_t>(recordBytes);
  }

  std::uint32_t U32(std::size_t at) const {
    // Built byte by byte, so neither the host's byte order nor the alignment of the offset
    // matters: 64 00 00 00 in hex reads as 100.
    return std::uint32_t{bytes_[at]} | std::uint32_t{bytes_[at + 1]} << 8 | std::uint32_t{bytes_[at + 2]} << 16 |
           std::uint32_t{bytes_[at + 3]} << 24;
  }
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  float F32(std::size_t at) const { return std::bit_cast<float>(U32(at)); }
  std::uint16_t U16(std::size_t at) const {
    return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
  }
  D3DVECTOR Vector(std::size_t at) const { return {F32(at), F32(at + 4), F32(at + 8)}; }

  // A text field of `size` bytes, kept whole; its last byte becomes the
  // terminator so that the text ends inside the field.
  void Text(std::size_t at, char* field, std::size_t size) const {
    std::memcpy(field, bytes_.data() + at, size);
    field[size - 1] = '\0';
  }
  // The length comes from the array's own type, so a reserved area is copied at the size its
  // record declares.
  template <std::size_t N>
  void Raw(std::size_t at, std::array<std::uint8_t, N>& field) const {
    std::memcpy(field.data(), bytes_.data() + at, N);
  }

 private:
  // Only a view: the bytes must outlive the parser.
  std::span<const std::uint8_t> bytes_;
};

// Reads one file, remembering the first reason to refuse it.
class SrfParser {
 public:
  explicit SrfParser(std::span<const std::uint8_t> bytes) : in_(bytes), budget_(bytes.size()) {}

  bool Parse(Header& h) {
    // Must come before the fixed-offset reads below, the last of which ends at 176 + 76 = 252,
    // exactly kHeaderBytes.
    if (in_.size() < kHeaderBytes) return Fail("the file is shorter than a surface file header");
    if (!Spend(kHeaderBytes)) return false;
    h.Signature = in_.I32(0);
    h.Version = in_.I32(4);
    if (h.Signature != kSignature) return Fail("not a surface file (wrong signature)");
    if (h.Version != kVersion) return Fail("unsupported surface file version " + std::to_string(h.Version));
    in_.Text(8, h.Name, kNameSize);
    in_.Text(40, h.BlockName, kBlockNameSize);
    const std::int32_t numLayers = in_.I32(136);
    // This is the layer table's file offset, while h.lrs holds the layers themselves.
    const std::int32_t lrs = in_.I32(140);
    h.TxtrSize = in_.I32(144);
    h.BoxMin = in_.Vector(148);
    h.BoxMax = in_.Vector(160);
    h.Type = in_.I32(172);
    in_.Raw(176, h.reserved);

    if (numLayers < 0) return Fail("negative layer count");
    // Also bounds numLayers by the file's size, so the multiplication and the resize that follow
    // stay in proportion to it. A file with no layers still needs an offset from 0 to the file
    // size.
    if (!in_.Holds(lrs, numLayers, kLayerBytes)) return Fail("the layer table lies outside the file");
    if (!Spend(std::size_t(numLayers) * kLayerBytes)) return false;
    h.lrs.resize(static_cast<std::size_t>(numLayers));
    for (std::size_t i = 0; i < h.lrs.size(); ++i)
      if (!ParseLayer(static_cast<std::size_t>(lrs) + i * kLayerBytes, h.lrs[i], i)) return false;
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  bool Fail(std::string reason) {
    // Callers return as soon as this gives false, so the text is not replaced by a later one.
    error_ = std::move(reason);
    return false;
  }

  // Every record and array is charged against the file's size: data reached
  // twice through overlapping offsets runs the budget out.
  bool Spend(std::size_t bytes) {
    // A 636-byte file has room for the header, one layer and one empty block (252 + 228 + 156). If
    // two layers shared one block table, the second would be charged again for bytes already
    // counted and be refused.
    if (bytes > budget_) return Fail("the file's offsets reach more data than the file holds");
    budget_ -= bytes;
    return true;
  }

  // The caller has checked that the whole record at `at` lies in the file. `index` is the position
  // in the table and serves only the messages; the stored Index is kept separately.
  bool ParseLayer(std::size_t at, LayerRecord& layer, std::size_t index) {
    const std::string which = "layer " + std::to_string(index);
    layer.Index = in_.I32(at);
    layer.NumCols = in_.I32(at + 4);
    layer.NumRows = in_.I32(at + 8);
    in_.Text(at + 12, layer.TextureFile, kTextureFileSize);
    layer.eps = in_.F32(at + 140);
    const std::int32_t blks = in_.I32(at + 144);
    in_.Raw(at + 148, layer.reserved);

    if (layer.NumCols < 0 || layer.NumRows < 0) return Fail(which + ": negative block count");
    // Widened before multiplying, since 65536 columns by 65536 rows is already 2^32 and does not
    // fit 32 bits.
    const std::int64_t blocks = std::int64_t{layer.NumCols} * layer.NumRows;
    if (!in_.Holds(blks, blocks, kBlockBytes)) return Fail(which + ": the block table lies outside the file");
    if (!Spend(static_cast<std::size_t>(blocks) * kBlockBytes)) return false;
    layer.blks.resize(static_cast<std::size_t>(blocks));
    for (std::size_t b = 0; b < layer.blks.size(); ++b)
      if (!ParseBlock(static_cast<std::size_t>(blks) + b * kBlockBytes, layer.blks[b],
                      which + ", block " + std::to_string(b)))
        return false;
    return true;
  }

  // Fills one block from its fixed record, then from the two arrays it points to. The vertices
  // come first because the index check needs their final count.
  bool ParseBlock(std::size_t at, BlockRecord& block, const std::string& which) {
    block.Col = in_.I32(at);
    block.Row = in_.I32(at + 4);
    const std::int32_t numVertexs = in_.I32(at + 8);
    const std::int32_t numFaces = in_.I32(at + 12);
    const std::int32_t vrtx = in_.I32(at + 16);
    const std::int32_t indc = in_.I32(at + 20);
    block.BlockMin = in_.Vector(at + 24);
    block.BlockMax = in_.Vector(at + 36);
    block.Rect = {in_.I32(at + 48), in_.I32(at + 52), in_.I32(at + 56), in_.I32(at + 60)};
    in_.Raw(at + 64, block.reserved);

    if (numVertexs < 0 || numFaces < 0) return Fail(which + ": negative vertex or face count");
    if (!in_.Holds(vrtx, numVertexs, kVertexBytes)) return Fail(which + ": the vertices lie outside the file");
    if (!in_.Holds(indc, numFaces, kFaceBytes)) return Fail(which + ": the indices lie outside the file");
    if (!Spend(std::size_t(numVertexs) * kVertexBytes) || !Spend(std::size_t(numFaces) * kFaceBytes)) return false;

    block.vrtx.resize(static_cast<std::size_t>(numVertexs));
    for (std::size_t v = 0; v < block.vrtx.size(); ++v) {
      const std::size_t p = static_cast<std::size_t>(vrtx) + v * kVertexBytes;
      block.vrtx[v] = {in_.F32(p),      in_.F32(p + 4),  in_.F32(p + 8),  in_.F32(p + 12),
                       in_.F32(p + 16), in_.F32(p + 20), in_.F32(p + 24), in_.F32(p + 28)};
    }
    // A face is three 2-byte indices, so the loop reads exactly the numFaces * kFaceBytes bytes
    // checked above.
    block.indc.resize(std::size_t(numFaces) * 3);
    for (std::size_t i = 0; i < block.indc.size(); ++i) {
      const std::uint16_t index = in_.U16(static_cast<std::size_t>(indc) + i * 2);
      // With 3 vertices the indices 0 to 2 pass; with none, even index 0 is refused.
      if (index >= block.vrtx.size())
        return Fail(which + ": index " + std::to_string(index) + " names no vertex (the block has " +
                    std::to_string(block.vrtx.size()) + ")");
      block.indc[i] = index;
    }
    return true;
  }

  ByteView in_;
  std::size_t budget_;
  std::string error_;
};

}  // namespace

bool ParseSrf(std::span<const std::uint8_t> bytes, Header& out, std::string& error) {
  // Parsing fills a local header, so a refusal halfway through leaves `out` untouched.
  Header header;
  SrfParser parser(bytes);
  if (!parser.Parse(header)) {
    error = parser.error();
    return false;
  }
  out = std::move(header);
  return true;
}

bool ReadSrfFile(const char* path, Header& out, std::string& error) {
  if (path == nullptr || *path == '\0') {
    error = "no file name";
    return false;
  }
  const std::string name(path);
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = "cannot open " + name + ": " + std::strerror(errno);
    return false;
  }
  std::vector<std::uint8_t> bytes;
  struct stat info {};
  bool read = false;
  // Examines the open descriptor rather than the path, so the type and size belong to the very
  // file that is read.
  if (::fstat(fd, &info) != 0) {
    error = "cannot examine " + name + ": " + std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    error = name + " is not a regular file";
  } else if (info.st_size > std::numeric_limits<std::int32_t>::max()) {
    // Offsets in the records are signed 32-bit numbers, so they cannot point beyond 2147483647.
    error = name + " is larger than any surface file can be";
  } else {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // An empty file skips the loop and counts as read; ParseSrf then refuses it as shorter than a
    // header.
    read = true;
    while (done < bytes.size()) {
      // A read may deliver less than was asked for, so `done` advances until the size found by
      // fstat is reached. An interrupted call is simply repeated.
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // Zero means the end came before that size; errno is meaningful only when n is negative.
        error = "cannot read " + name + (n < 0 ? ": " + std::string(std::strerror(errno)) : ": it became shorter");
        read = false;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  // The descriptor is closed by now on each path, and parsing needs only the copy in memory.
  if (!read) return false;
  if (!ParseSrf(bytes, out, error)) {
    error = name + ": " + error;
    return false;
  }
  return true;
}

}  // namespace srf
