// Running conv3ds for a 3DS file.
#include <objects/model_conversion.h>

#include <vcl/sysutils.h>
#include <win32/child_process.h>
#include <win32/files.h>
#include <win32/process.h>
#include <win32/run_directory.h>
#include <win32/thread.h>
#include <win32/ticks.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr DWORD kConverterWaitMs = 20000;  // as long as the converter ever had
constexpr DWORD kKilledWaitMs = 5000;      // for a killed converter to be gone
constexpr int kOpenTries = 5;              // the file is complete once the converter ended
constexpr DWORD kOpenRetryMs = 1000;

const char kConverter[] = "conv3ds";
const char kOutputName[] = "$$$.x";

std::string& FolderName() {
  static std::string folder;
  return folder;
}

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(FolderName(), ignored);
}

// A file name that the converter cannot mistake for an option.
std::string AsArgument(const std::string& fileName) {
  if (!fileName.empty() && fileName.front() == '-') return "./" + fileName;
  return fileName;
}

// Whether the converter ran to its end and said it succeeded; one that
// outlives the wait is killed.
bool RunConverter(const std::vector<std::string>& argv) {
  const HANDLE process = win32::StartProgram(argv);
  if (process == nullptr) return false;
  bool succeeded = false;
  if (WaitForSingleObject(process, kConverterWaitMs) == WAIT_OBJECT_0) {
    DWORD code = STILL_ACTIVE;
    succeeded = GetExitCodeProcess(process, &code) && code == 0;
  } else {
    TerminateProcess(process, 1);
    WaitForSingleObject(process, kKilledWaitMs);
  }
  CloseHandle(process);
  return succeeded;
}

// Waits, a bounded number of times, until the file can be opened.
void WaitUntilReadable(const std::string& file) {
  for (int i = 0; i < kOpenTries; ++i) {
    if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
      std::fclose(f);
      return;
    }
    Sleep(kOpenRetryMs);
  }
}

}  // namespace

AnsiString ConversionFolder() {
  static std::once_flag made;
  std::call_once(made, [] {
    const auto folder = win32::PrivateRunDirectory("conv3ds-" + std::to_string(GetCurrentProcessId()));
    if (!folder) return;
    FolderName() = *folder;
    std::atexit(RemoveFolder);
  });
  return FolderName();
}

AnsiString Convert3dsFile(const AnsiString& fileName) {
  const AnsiString folder = ConversionFolder();
  // Without a folder of our own the load of this name fails as a failed
  // conversion does.
  if (folder.empty()) return kOutputName;
  const std::string output = folder + "/" + kOutputName;
  DeleteFileA(output.c_str());
  const bool converted = RunConverter({kConverter, "-m", "-o", output, AsArgument(fileName)});
  if (!converted) {
    // A converter that failed or was stopped may have left part of a file.
    DeleteFileA(output.c_str());
    return output;
  }
  if (FileExists(output)) WaitUntilReadable(output);
  return output;
}
