// Ending a snapshot on SIGINT, SIGTERM and SIGHUP without leaving half a
// picture behind.
//
// A picture is written under a part name first and renamed when it is whole
// (image_file.h). The signals are blocked in every thread and taken by one
// watching thread, which removes the part file being written, if there is
// one, and then ends the program as the signal would have. The writer makes,
// renames and removes its part file under the lock the watcher takes, so the
// watcher removes exactly a file that exists and is the program's own.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

namespace pairdemo {

class SnapshotSignals {
 public:
  // Blocks the signals in the calling thread and every thread it starts
  // later, so it must come before any other thread exists; then watches.
  SnapshotSignals();
  // Stops watching; the signals stay blocked until the program ends.
  ~SnapshotSignals();
  SnapshotSignals(const SnapshotSignals&) = delete;
  SnapshotSignals& operator=(const SnapshotSignals&) = delete;

 private:
  void Watch();

  std::atomic<bool> ending_{false};
  std::thread thread_;
};

// Runs `create`, which makes a part file and returns its path (empty when it
// made none), so that from then on a signal removes the file.
std::filesystem::path CreatePartFile(const std::function<std::filesystem::path()>& create);

// Runs `finish`, which renames the part file or removes it, after which a
// signal leaves it alone.
void FinishPartFile(const std::function<void()>& finish);

}  // namespace pairdemo
