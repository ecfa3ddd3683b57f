// The index of shared windows: a folder of the private run directory where
// each shared window has a socket "<pid>-<n>.sock" and an entry
// "<pid>-<n>.window" that names its class and title.
//
// An entry is written (atomically) only once its socket listens, so a finder
// that sees an entry whose socket refuses connections knows it is stale.
// Entries of processes that no longer exist are removed by whoever lists
// them.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace win32::ipc {

struct WindowEntry {
  std::string name;  // "<pid>-<n>": the base name of the socket and the entry
  pid_t pid = 0;
  std::string className;
  std::string title;
};

class WindowDirectory {
 public:
  // The folder "windows" of the private run directory; nothing when that
  // cannot be had safely.
  static std::optional<WindowDirectory> Open();

  std::string SocketPath(const std::string& name) const;

  // Writes the entry of a window whose socket already listens.
  bool Publish(const WindowEntry& entry) const;
  // Removes a window's entry and socket.
  void Remove(const std::string& name) const;
  // Every entry that parses, oldest name first. Entries of dead processes
  // are removed instead of returned; files that are not entries are skipped.
  std::vector<WindowEntry> List() const;

 private:
  explicit WindowDirectory(std::string folder) : folder_(std::move(folder)) {}
  std::string folder_;
};

// The text of an entry file, and back; nothing for text that is not one.
std::string FormatEntry(const WindowEntry& entry);
std::optional<WindowEntry> ParseEntry(const std::string& name, const std::string& text);

bool ProcessIsAlive(pid_t pid);

}  // namespace win32::ipc
