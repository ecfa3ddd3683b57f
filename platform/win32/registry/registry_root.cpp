/*
 * Works out where the registry tree lives on disk and opens that folder. Environment variables
 * come first and the user's home folder last; the path is computed on the first call and kept, so
 * later changes to the environment have no effect. Opening tries the folder as it is and makes
 * missing folders only when the path does not exist.
 */
#include "registry_root.h"

#include "diagnostics.h"

#include <win32/registry.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace win32::registry {
namespace {

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // pw_dir points into `buffer`, so it is copied into the returned string before the buffer goes
  // away.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

std::string WorkOutRootPath() {
  if (const char* setting = std::getenv("DUOPANEL_REGISTRY"); setting && *setting) return setting;
  // The XDG rules ignore a relative XDG_CONFIG_HOME.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
    return std::string(config) + "/duopanel/registry";
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.config/duopanel/registry";
}

// mkdir -p, giving the folders it creates mode 0700.
bool MakeFolders(const std::string& path) {
  // For "/a/b" this makes "/a" and then "/a/b"; searching from position 1 skips the leading slash.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    // EEXIST counts as success, since the upper folders usually exist already.
    if (!prefix.empty() && mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

const std::string& RegistryRootPath() {
  static const std::string path = WorkOutRootPath();
  return path;
}

UniqueFd OpenRegistryRoot(LONG& status) {
  const std::string& path = RegistryRootPath();
  if (path.empty()) {
    ReportRegistryProblem("no home folder, and DUOPANEL_REGISTRY is not set");
    status = ERROR_FILE_NOT_FOUND;
    return {};
  }
  UniqueFd root(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root && errno == ENOENT && MakeFolders(path))
    root = UniqueFd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root) {
    ReportRegistryProblem("cannot open the registry folder " + path + ": " + std::strerror(errno));
    status = errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
    return {};
  }
  status = ERROR_SUCCESS;
  return root;
}

}  // namespace win32::registry
