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
  // Its process id; only while it runs is a signal to it safe.
  int Pid() const { return pid_; }

 private:
  int pid_ = -1;
  bool ended_ = false;
  int exit_code_ = -1;
};

// A FIFO a program writes its stderr into, read as the text arrives: every
// program that inherits that stderr (the helpers pairdemo starts, say) adds
// to it, and it ends only when the last of them has closed it.
class ErrorStream {
 public:
  // Makes the FIFO in `folder` and opens its reading end.
  explicit ErrorStream(const std::filesystem::path& folder);
  ~ErrorStream();
  ErrorStream(const ErrorStream&) = delete;
  ErrorStream& operator=(const ErrorStream&) = delete;

  // Give this as the `errors` file of a ChildProcess.
  const std::filesystem::path& Path() const { return path_; }
  // Reads until the text holds `wanted`; false when `patience` ran out or
  // the stream ended first.
  bool ReadUntil(const std::string& wanted, std::chrono::milliseconds patience = std::chrono::seconds(20));
  // Reads until every writer has closed the stream; false when `patience`
  // ran out first.
  bool ReadToEnd(std::chrono::milliseconds patience = std::chrono::seconds(20));
  const std::string& Text() const { return text_; }

 private:
  // Reads what is there, waiting up to `wait`; false at the end.
  bool ReadSome(std::chrono::milliseconds wait);

  std::filesystem::path path_;
  int descriptor_ = -1;
  std::string text_;
};

// The folder pairdemo and the helper programs it starts were built into.
std::filesystem::path ProgramFolder();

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
