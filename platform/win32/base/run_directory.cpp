// The private run directory shared by the processes of one user.
#include <win32/run_directory.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {
namespace {

// Creates `path` with mode 0700 unless it exists, then accepts it only when
// it is a directory (not a link to one) owned by us with no access for
// group or others.
bool EnsurePrivateDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

std::optional<std::string> BaseDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    const std::string path = std::string(runtime) + "/duopanel";
    if (EnsurePrivateDirectory(path)) return path;
  }
  const std::string fallback = "/tmp/duopanel-" + std::to_string(geteuid());
  if (EnsurePrivateDirectory(fallback)) return fallback;
  return std::nullopt;
}

bool IsPlainName(std::string_view sub) {
  return !sub.empty() && sub != "." && sub != ".." && sub.find('/') == std::string_view::npos &&
         sub.find('\0') == std::string_view::npos;
}

}  // namespace

std::optional<std::string> PrivateRunDirectory(std::string_view sub) {
  // The base is checked once per process; sub-directories on every call, as
  // they are cheap and may be removed while we run.
  static std::mutex mutex;
  static std::optional<std::string> base;
  static bool checked = false;
  std::string path;
  {
    std::lock_guard lock(mutex);
    if (!checked || !base) {
      base = BaseDirectory();
      checked = true;
    }
    if (!base) return std::nullopt;
    path = *base;
  }
  if (sub.empty()) return path;
  if (!IsPlainName(sub)) return std::nullopt;
  path += '/';
  path += sub;
  if (!EnsurePrivateDirectory(path)) return std::nullopt;
  return path;
}

std::string SanitizedFileName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string result;
  result.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       byte == '-' || byte == '_' || (byte == '.' && i > 0);
    if (plain) {
      result.push_back(static_cast<char>(byte));
    } else {
      result.push_back('%');
      result.push_back(kHex[byte >> 4]);
      result.push_back(kHex[byte & 15]);
    }
  }
  return result;
}

}  // namespace win32
