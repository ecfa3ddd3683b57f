// Where a glasses test program keeps what it shares with the driver: a
// registry folder and a run directory of its own, set before the platform
// first reads them. ctest runs every test in a process of its own, so each
// test has its own; tests run one after another in one process share them
// and leave no driver and no configuration behind.
#pragma once

#include <filesystem>
#include <string>

namespace glasses_test {

// The folder with vireo-driver and shutctl.exe.
std::filesystem::path ToolsFolder();
std::filesystem::path ScratchFolder();  // this process's own, removed at the end

// Sets $PATH for the scope (WinExec reads it on every call).
class ScopedPath {
 public:
  explicit ScopedPath(const std::string& path);
  ~ScopedPath();
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  std::string saved_;
};

// Gives the real helper all the time a loaded machine may need to bring the
// driver up (the link's usual half second is short under the sanitizers with
// every core busy), for the scope. A driver that comes up after its test gave
// up would outlive the test.
class PatientHelper {
 public:
  PatientHelper();
  ~PatientHelper();
  PatientHelper(const PatientHelper&) = delete;
  PatientHelper& operator=(const PatientHelper&) = delete;
};

// A $PATH with nothing on it the link could start.
std::string PathWithoutHelper();
// A $PATH with the tools' folder first.
std::string PathWithHelper();

}  // namespace glasses_test
