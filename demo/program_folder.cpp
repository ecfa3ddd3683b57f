/*
 * Edits this process's own PATH, which programs it starts later inherit.
 */
#include "program_folder.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace pairdemo {

void PutProgramFolderOnPath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !self.has_parent_path()) return;
  const std::string folder = self.parent_path().string();
  const char* path = std::getenv("PATH");
  const std::string current = path != nullptr ? path : "";
  // The colon keeps a folder /opt/app from matching a PATH that starts with /opt/app2.
  if (current == folder || current.starts_with(folder + ":")) return;
  // An empty PATH becomes the folder alone, since a trailing colon would add the current directory
  // to the search.
  const std::string updated = current.empty() ? folder : folder + ":" + current;
  setenv("PATH", updated.c_str(), 1);
}

}  // namespace pairdemo
