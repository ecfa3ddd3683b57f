// Running the real pairdemo program, and the pictures it reads and writes.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace demo_test {

struct RunResult {
  int exitCode = -1;  // -1: killed or not started
  std::string errors;  // what it wrote on stderr
};

// The environment pairdemo runs in: a private run directory and registry
// below `folder`, no helper programs on PATH, no screen setting, and every
// other variable as this process has it; `extra` overrides any of them.
std::map<std::string, std::string> PairdemoEnvironment(const std::filesystem::path& folder,
                                                       const std::map<std::string, std::string>& extra = {});

// A program started with an argument vector (never through a shell), its
// stdin from /dev/null and its stderr into a file.
class ChildProcess {
 public:
  // `program` is a path, or a name looked up on this process's PATH.
  ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
               const std::filesystem::path& folder, const std::filesystem::path& errors,
               const std::optional<std::filesystem::path>& output = std::nullopt);
  ~ChildProcess();  // ends the program if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  bool Running();
  // Waits for the end; the exit code, or -1 when it was killed. A program
  // still running after `patience` is killed, so no test waits forever.
  int Wait(std::chrono::milliseconds patience = std::chrono::seconds(60));
  // Asks it to end (SIGTERM) and waits a while.
  int Stop();

 private:
  int pid_ = -1;
  bool ended_ = false;
  int exit_code_ = -1;
};

// Runs pairdemo with `arguments` in `folder` to its end.
RunResult RunPairdemo(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                      const std::map<std::string, std::string>& extraEnvironment = {});

// Where pairdemo is.
std::string PairdemoProgram();

std::string ReadTextFile(const std::filesystem::path& path);

// Pixels 0x00RRGGBB, rows top-down.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

std::optional<Image> ReadPng(const std::filesystem::path& path);
std::optional<Image> ReadBmp(const std::filesystem::path& path);

// Writes a 24-bit bitmap file whose pixel (x, y) is `color(x, y)` (0x00RRGGBB).
void WriteBmp(const std::filesystem::path& path, int width, int height,
              const std::function<std::uint32_t(int x, int y)>& color);

}  // namespace demo_test
