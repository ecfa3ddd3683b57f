// Reading a .bmp file from disk, and replacing one atomically.
#include "message.h"

#include <win32/bmp.h>
#include <win32/unique_fd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {
namespace {

// Room beyond the pixels for headers, a colour table and run-length overhead.
constexpr std::uint64_t kFileSlack = std::uint64_t{16} << 20;

BmpError Fail(const std::filesystem::path& path, const std::string& what) {
  return BmpError{path.string() + ": " + what};
}
BmpError FailErrno(const std::filesystem::path& path, const char* action) {
  return Fail(path, bmp::Message(action, ": ", std::strerror(errno)));
}

bool ReadAll(int fd, std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::read(fd, data, size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) {
      errno = EIO;  // the file shrank while we read it
      return false;
    }
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// Creates a new file beside `target` under a name nobody else can have
// guessed, with the permissions a plain new file gets.
int CreateSiblingTempFile(const std::filesystem::path& target, std::filesystem::path& tempPath) {
  std::random_device entropy;
  std::uniform_int_distribution<unsigned> digit(0, 15);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    for (int i = 0; i < 12; ++i) suffix += "0123456789abcdef"[digit(entropy)];
    // Appended piece by piece: GCC 12 at -O2 and above reports a false
    // -Wrestrict overlap for a chain that starts with "." + std::string.
    std::string name = ".";
    name += target.filename().string();
    name += '.';
    name += suffix;
    name += ".tmp";
    tempPath = target;
    tempPath.replace_filename(name);
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Makes the rename itself durable; a failure here loses nothing, so it is ignored.
void SyncDirectoryOf(const std::filesystem::path& path) {
  std::filesystem::path directory = path.parent_path();
  if (directory.empty()) directory = ".";
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

BmpStatus ReplaceFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  if (path.empty() || !path.has_filename()) return Fail(path, "not a file name");
  std::filesystem::path tempPath;
  UniqueFd file(CreateSiblingTempFile(path, tempPath));
  if (file.get() < 0) return FailErrno(path, "cannot create a file beside it");

  const char* failedAction = nullptr;
  if (!WriteAll(file.get(), bytes.data(), bytes.size()))
    failedAction = "cannot write";
  else if (::fsync(file.get()) != 0)
    failedAction = "cannot flush";
  else if (!file.close())
    failedAction = "cannot close";
  else if (::rename(tempPath.c_str(), path.c_str()) != 0)
    failedAction = "cannot replace";
  if (failedAction != nullptr) {
    BmpError error = FailErrno(path, failedAction);
    ::unlink(tempPath.c_str());
    return error;
  }
  SyncDirectoryOf(path);
  return {};
}

}  // namespace

BmpResult<BmpImage> ReadBmpFile(const std::filesystem::path& path, const BmpLimits& limits) {
  // Without blocking: a FIFO or a device in the file's place is refused
  // below instead of waited on.
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return FailErrno(path, "cannot open");
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return FailErrno(path, "cannot read");
  if (!S_ISREG(status.st_mode)) return Fail(path, "not a regular file");
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > limits.maxPixelBytes + kFileSlack)
    return Fail(path, bmp::Message("the file's ", size, " bytes are more than any bitmap this reader accepts"));

  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return Fail(path, "not enough memory to read the file");
  }
  if (!ReadAll(file.get(), bytes.data(), bytes.size())) return FailErrno(path, "cannot read");

  auto image = DecodeBmp(bytes, limits);
  if (!image) return Fail(path, image.error());
  return image;
}

BmpStatus WriteBmpFile(const std::filesystem::path& path, const PixelBuffer& pixels, const BmpWriteOptions& options) {
  auto bytes = EncodeBmp(pixels, options);
  if (!bytes) return Fail(path, bytes.error());
  return ReplaceFile(path, bytes.value());
}

}  // namespace win32
