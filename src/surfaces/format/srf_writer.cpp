/*
 * Turns a Header into the bytes of a surface file, in memory or on disk. Both entry points first
 * get the exact size from FileBytes, which also refuses a surface too large for the offsets, and
 * pass it to Emit, which works out each offset as it goes. Emit sends fields through a
 * RecordWriter, which batches them for a ByteSink: a vector for FormatSrf, a descriptor for
 * WriteSrfFile. The disk path fills a temporary file, syncs and closes it, and renames it over the
 * target last.
 */
#include <surfaces/format/srf_writer.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <span>

namespace srf {
namespace {

// Where a sink's bytes go: a vector, or a file descriptor.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // False once any write has failed; later writes are then ignored.
  virtual bool Put(std::span<const std::uint8_t> bytes) = 0;
};

class VectorSink final : public ByteSink {
 public:
  explicit VectorSink(std::vector<std::uint8_t>& out) : out_(out) {}
  bool Put(std::span<const std::uint8_t> bytes) override {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    return true;
  }

 private:
  std::vector<std::uint8_t>& out_;
};

// Keeps the first write error for the caller to report. It does not own the descriptor;
// WriteSrfFile closes it.
class FileSink final : public ByteSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
  bool Put(std::span<const std::uint8_t> bytes) override {
    while (ok_ && !bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      // A signal that came before any byte was written is no failure, so the same bytes are tried
      // again.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok_ = false;
        // A write of 0 bytes sets no errno, so EIO is reported instead of some older call's error.
        errno_ = n < 0 ? errno : EIO;
        break;
      }
      // write may take fewer bytes than it was given: if 40,000 of 65,536 went out, the loop goes
      // on with the other 25,536.
      bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return ok_;
  }
  int error() const { return errno_; }

 private:
  int fd_;
  bool ok_ = true;
  int errno_ = 0;
};

// Collects little-endian fields and hands them to a sink in large pieces.
class RecordWriter {
 public:
  explicit RecordWriter(ByteSink& sink) : sink_(sink) { buffer_.reserve(kFlushBytes); }

  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void U32(std::uint32_t v) {
    const std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    Bytes(b, 4);
  }
  void U16(std::uint16_t v) {
    const std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
    Bytes(b, 2);
  }
  void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
  void Vector(const D3DVECTOR& v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
  }
  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    buffer_.insert(buffer_.end(), p, p + n);
    // The limit is checked after the insert, so a field is not split between two Put calls and a
    // piece may be larger than 64 KiB.
    if (buffer_.size() >= kFlushBytes) Flush();
  }
  // Must be called once after the last field: the destructor writes nothing, so up to 65,535
  // buffered bytes would be lost.
  bool Flush() {
    if (!buffer_.empty()) ok_ = sink_.Put(buffer_) && ok_;
    buffer_.clear();
    return ok_;
  }

 private:
  static constexpr std::size_t kFlushBytes = std::size_t{1} << 16;
  ByteSink& sink_;
  std::vector<std::uint8_t> buffer_;
  bool ok_ = true;
};

// The cast loses nothing because FileBytes has already refused any layout longer than 2^31 - 1,
// and each offset lies within the file.
std::int32_t Offset(std::uint64_t at) {
  assert(at <= std::uint64_t(std::numeric_limits<std::int32_t>::max()));
  return static_cast<std::int32_t>(at);
}

// The size of the whole file, or 0 when it would not fit the format's
// signed 32-bit offsets.
std::uint64_t FileBytes(const Header& h) {
  std::uint64_t total = kHeaderBytes + kLayerBytes * std::uint64_t(h.lrs.size());
  for (const LayerRecord& layer : h.lrs) {
    // The layer record stores the columns and rows but no block count, so the table must hold
    // exactly their product.
    assert(layer.blks.size() == std::size_t(std::int64_t{layer.NumCols} * layer.NumRows));
    total += kBlockBytes * std::uint64_t(layer.blks.size());
    for (const BlockRecord& block : layer.blks) {
      assert(block.indc.size() % 3 == 0);
      total += kVertexBytes * std::uint64_t(block.vrtx.size()) + 2 * std::uint64_t(block.indc.size());
    }
  }
  return total <= std::uint64_t(std::numeric_limits<std::int32_t>::max()) ? total : 0;
}

void PutBlockArrays(RecordWriter& w, const BlockRecord& block) {
  for (const D3DVERTEX& v : block.vrtx) {
    for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.tu, v.tv}) w.F32(f);
  }
  for (std::uint16_t index : block.indc) w.U16(index);
}

void PutBlockRecord(RecordWriter& w, const BlockRecord& block, std::uint64_t vrtx, std::uint64_t indc) {
  w.I32(block.Col);
  w.I32(block.Row);
  w.I32(block.NumVertexs());
  w.I32(block.NumFaces());
  w.I32(Offset(vrtx));
  w.I32(Offset(indc));
  w.Vector(block.BlockMin);
  w.Vector(block.BlockMax);
  w.I32(block.Rect.left);
  w.I32(block.Rect.top);
  w.I32(block.Rect.right);
  w.I32(block.Rect.bottom);
  w.Bytes(block.reserved.data(), block.reserved.size());
}

void PutLayerRecord(RecordWriter& w, const LayerRecord& layer, std::uint64_t blks) {
  w.I32(layer.Index);
  w.I32(layer.NumCols);
  w.I32(layer.NumRows);
  w.Bytes(layer.TextureFile, kTextureFileSize);
  w.F32(layer.eps);
  w.I32(Offset(blks));
  w.Bytes(layer.reserved.data(), layer.reserved.size());
}

void PutHeader(RecordWriter& w, const Header& h, std::uint64_t lrs) {
  w.I32(h.Signature);
  w.I32(h.Version);
  w.Bytes(h.Name, kNameSize);
  w.Bytes(h.BlockName, kBlockNameSize);
  w.I32(h.NumLayers());
  w.I32(Offset(lrs));
  w.I32(h.TxtrSize);
  w.Vector(h.BoxMin);
  w.Vector(h.BoxMax);
  w.I32(h.Type);
  w.Bytes(h.reserved.data(), h.reserved.size());
}

// Writes the file in its order. The layout is fixed, so every offset is
// known before the header that names the layer table is written.
bool Emit(const Header& h, std::uint64_t fileBytes, ByteSink& sink) {
  RecordWriter w(sink);
  // The layer table is the last thing in the file, so it starts its own length before the end.
  const std::uint64_t lrs = fileBytes - kLayerBytes * h.lrs.size();
  PutHeader(w, h, lrs);

  std::uint64_t at = kHeaderBytes;
  std::vector<std::uint64_t> blockTables;
  for (const LayerRecord& layer : h.lrs) {
    std::vector<std::uint64_t> offsets;  // vrtx and indc of each block
    offsets.reserve(2 * layer.blks.size());
    for (const BlockRecord& block : layer.blks) {
      offsets.push_back(at);
      // The indices follow the vertices directly. With 4 vertices and 6 indices in the first
      // block, its vertices start at kHeaderBytes, its indices at kHeaderBytes + 4 * kVertexBytes,
      // and what follows the block 12 bytes after that.
      offsets.push_back(at + kVertexBytes * block.vrtx.size());
      at += kVertexBytes * block.vrtx.size() + 2 * block.indc.size();
      PutBlockArrays(w, block);
    }
    // Kept until the end, since the layer records that name these tables come after the blocks of
    // all layers.
    blockTables.push_back(at);
    for (std::size_t b = 0; b < layer.blks.size(); ++b)
      PutBlockRecord(w, layer.blks[b], offsets[2 * b], offsets[2 * b + 1]);
    at += kBlockBytes * layer.blks.size();
  }
  // FileBytes and this walk count the same bytes separately; a field or array added to one must be
  // added to the other.
  assert(at == lrs);
  for (std::size_t i = 0; i < h.lrs.size(); ++i) PutLayerRecord(w, h.lrs[i], blockTables[i]);
  return w.Flush();
}

const char* kTooLarge = "the surface is too large for a surface file (offsets beyond 2^31 - 1)";

// A name beside `path` that no other writer picks; O_EXCL refuses one that
// exists all the same.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937 random{std::random_device{}()};
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + file + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(random());
}

// The file a save replaces: a symbolic link's target, so that the link
// stays a link; `path` itself otherwise (also for a link to nothing).
std::string FileToReplace(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  // With a null buffer realpath allocates the result, which is why it is freed once copied.
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string target(real);
  std::free(real);
  return target;
}

std::string Reason(const char* step, const std::string& path, int error) {
  return std::string("cannot ") + step + " " + path + ": " + std::strerror(error);
}

}  // namespace

bool FormatSrf(const Header& header, std::vector<std::uint8_t>& out, std::string& error) {
  const std::uint64_t bytes = FileBytes(header);
  if (bytes == 0) {
    error = kTooLarge;
    return false;
  }
  std::vector<std::uint8_t> file;
  file.reserve(bytes);
  VectorSink sink(file);
  Emit(header, bytes, sink);
  assert(file.size() == bytes);
  out = std::move(file);
  return true;
}

bool WriteSrfFile(const char* path, const Header& header, std::string& error) {
  if (path == nullptr || *path == '\0') {
    error = "no file name";
    return false;
  }
  const std::string name(path);
  const std::uint64_t bytes = FileBytes(header);
  if (bytes == 0) {
    error = kTooLarge;
    return false;
  }
  const std::string target = FileToReplace(name);
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = TemporaryName(target);
    // 0666 less the umask: the permissions any newly created file gets.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another try; another error, such as a missing folder,
    // ends the loop with errno still set for the message.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = Reason("create a temporary file for", name, errno);
    return false;
  }
  // A file that is replaced keeps its permissions.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) (void)::fchmod(fd, old.st_mode & 07777);

  FileSink sink(fd);
  bool ok = Emit(header, bytes, sink);
  int failure = sink.error();
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (ok && ::fsync(fd) != 0) ok = false, failure = errno;
  // Closed in every case, but its error counts only if nothing failed before, so the first reason
  // is the one reported.
  if (::close(fd) != 0 && ok) ok = false, failure = errno;
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    // The text is made before unlink, which may change errno.
    error = Reason("replace", name, errno);
    ::unlink(temporary.c_str());
    return false;
  }
  if (!ok) {
    error = Reason("write", name, failure);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace srf
