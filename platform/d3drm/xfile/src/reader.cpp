/*
 * Turns a file on disk or a block of bytes into a Document whose references are resolved.
 * ReadDocument loads the file and hands its bytes to Parse, which ParseDocument calls directly.
 * Parse checks the header, inflates a compressed body, picks the tokenizer for the encoding, then
 * builds the objects and links them. One Budget, sized from the input, is charged along the whole
 * path, and what remains of it leaves with the document.
 */
#include <xfile/reader.h>

#include "budget.h"
#include "file_header.h"
#include "mszip.h"
#include "object_parser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace xfile {
namespace {

// References can be resolved only after the last object is read, since one may name an object
// further on. The targets are plain pointers, but they stay good when the document is moved out,
// because each object sits in its own unique_ptr.
template <class Tokens>
Result<Document> ParseTokens(Tokens tokens, const FileHeader& header, const ReadLimits& limits,
                             detail::Budget& budget) {
  Document document;
  document.header = header;
  if (Status parsed = detail::ParseObjects(tokens, limits, budget, document); !parsed) return parsed.error();
  if (Status resolved = detail::ResolveReferences(document); !resolved) return resolved.error();
  document.budgetLeft = budget.left();
  return document;
}

Result<Document> ParseBody(const FileHeader& header, std::span<const std::uint8_t> body, const ReadLimits& limits,
                           detail::Budget& budget) {
  if (header.encoding == Encoding::Text) return ParseTokens(detail::TextTokenizer(body), header, limits, budget);
  return ParseTokens(detail::BinaryTokenizer(body, header.floatBits), header, limits, budget);
}

Result<Document> Parse(std::span<const std::uint8_t> bytes, const ReadLimits& limits) {
  auto header = detail::ParseFileHeader(bytes);
  if (!header) return header.error();
  // Sized from the bytes as given, before inflating, so a small file that inflates to a large body
  // earns no larger budget.
  detail::Budget budget(detail::BudgetFor(bytes.size(), limits));
  const auto rest = bytes.subspan(detail::kHeaderBytes);
  if (!header->compressed) return ParseBody(*header, rest, limits, budget);
  // The inflated body is built too: it takes its share of the budget.
  auto inflated = detail::InflateMszip(rest, std::min(limits.maxInflatedBytes, budget.left()));
  if (!inflated) return inflated.error();
  // With 1000 bytes left and a body of 600, the objects built from it have 400.
  if (!budget.Charge(inflated->size())) return BadFile("the inflated file is larger than the reader accepts");
  return ParseBody(*header, *inflated, limits, budget);
}

Error FileError(ErrorKind kind, const std::filesystem::path& path, const std::string& what) {
  return Error{kind, path.string() + ": " + what};
}

// Closes a descriptor when it goes.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The bytes of a regular file. Opened without blocking, so that a FIFO or a
// device in the file's place is refused instead of waited on.
Result<std::vector<std::uint8_t>> ReadRegularFile(const std::filesystem::path& path, const ReadLimits& limits) {
  const OpenFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file) return FileError(ErrorKind::FileNotFound, path, std::string("cannot open: ") + std::strerror(errno));
  struct stat info {};
  // Asks about the open descriptor, not the path, so the checks hold for the very file that is
  // read even if the path is replaced meanwhile.
  if (::fstat(file.get(), &info) != 0)
    return FileError(ErrorKind::FileNotFound, path, std::string("cannot read: ") + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return FileError(ErrorKind::FileNotFound, path, "not a regular file");
  const auto size = static_cast<std::uint64_t>(info.st_size);
  // Must come before the vector below, which allocates the full size at once.
  if (size > limits.maxFileBytes) return FileError(ErrorKind::BadFile, path, "larger than the reader accepts");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::size_t done = 0;
  // read may give fewer bytes than asked, so each turn continues at `done`. A result of 0 means
  // the file shrank after fstat, which is an error; an empty file skips the loop.
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return FileError(ErrorKind::BadFile, path, "cannot read all of it");
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

Error OutOfMemory() { return BadFile("not enough memory to read the file"); }

}  // namespace

namespace detail {

std::size_t BudgetFor(std::size_t inputBytes, const ReadLimits& limits) {
  const std::size_t perByte = limits.builtBytesPerInputByte;
  const std::size_t most = std::numeric_limits<std::size_t>::max();
  // Dividing first finds a product that would overflow and uses the largest size instead. With 100
  // input bytes, 64 per byte and a minimum of 10000, the 6400 is raised to 10000; the maximum is
  // applied last and wins over the minimum.
  const std::size_t proportional = perByte != 0 && inputBytes > most / perByte ? most : inputBytes * perByte;
  return std::min(std::max(proportional, limits.minBuiltBytes), limits.maxBuiltBytes);
}

}  // namespace detail

Result<Document> ParseDocument(std::span<const std::uint8_t> bytes, const ReadLimits& limits) {
  try {
    return Parse(bytes, limits);
  } catch (const std::bad_alloc&) {
    return OutOfMemory();
  }
}

Result<Document> ReadDocument(const std::filesystem::path& path, const ReadLimits& limits) {
  try {
    auto bytes = ReadRegularFile(path, limits);
    if (!bytes) return bytes.error();
    auto document = Parse(*bytes, limits);
    // Errors from Parse don't know the path, so it is added here; those from ReadRegularFile
    // already carry it.
    if (!document) return FileError(document.error().kind, path, document.error().message);
    return document;
  } catch (const std::bad_alloc&) {
    return FileError(ErrorKind::BadFile, path, OutOfMemory().message);
  }
}

}  // namespace xfile
