/*
 * Starts pairdemo as a child process in a controlled environment, collects its exit code and error
 * output, and reads or writes the pictures the tests compare. RunPairdemo joins the parts: it
 * builds the environment, spawns the child with stderr sent to a file, waits, and reads that file
 * once the child has ended. ChildProcess owns the process id and reaps the child at most once.
 * ErrorStream reads a FIFO instead, for tests that must react while the program runs. Pictures
 * pass through Image as 0x00RRGGBB pixels, whatever the byte order of the file.
 */
#include "pairdemo_run.h"

#include <win32/bmp.h>
#include <win32/pixel_buffer.h>

#include <fcntl.h>
#include <signal.h>
#include <png.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>
#include <sstream>

extern char** environ;

namespace demo_test {
namespace {

std::map<std::string, std::string> ThisEnvironment() {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // Only the first = separates, since a value may contain more: "A=b=c" gives the name A and the
    // value "b=c". Entries without one are skipped.
    const auto equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return variables;
}

// A file that cannot be opened gives an empty string and no error.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::map<std::string, std::string> PairdemoEnvironment(const std::filesystem::path& folder,
                                                       const std::map<std::string, std::string>& extra) {
  const std::filesystem::path run = folder / "run";
  std::filesystem::create_directories(run);
  // This replaces the permission bits with 0700, the access that the XDG specification requires
  // for a runtime directory.
  std::filesystem::permissions(run, std::filesystem::perms::owner_all);
  std::map<std::string, std::string> variables = ThisEnvironment();
  variables["XDG_RUNTIME_DIR"] = run.string();
  variables["DUOPANEL_REGISTRY"] = (folder / "registry").string();
  variables["PATH"] = "/usr/bin:/bin";
  // The erasure comes before the extra variables are applied, so a caller can still choose a
  // screen of its own.
  variables.erase("DUOPANEL_SCREEN");
  for (const auto& [name, value] : extra) variables[name] = value;
  return variables;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::map<std::string, std::string>& environment,
                           const std::filesystem::path& folder, const std::filesystem::path& errors,
                           const std::optional<std::filesystem::path>& output) {
  std::vector<std::string> arguments = argv;
  std::vector<char*> argumentPointers;
  // The pointers lead into the strings of the vector, which must be complete by now: a later
  // push_back could move short strings and leave the pointers dangling. The environment below is
  // built in two loops for the same reason.
  for (std::string& argument : arguments) argumentPointers.push_back(argument.data());
  argumentPointers.push_back(nullptr);
  std::vector<std::string> variables;
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  std::vector<char*> variablePointers;
  for (std::string& variable : variables) variablePointers.push_back(variable.data());
  variablePointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Spawn actions run in the order they were added, so relative paths opened below are resolved
  // inside the folder.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Without an output file the child shares this process's stdout.
  if (output) posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = 0;
  // On failure pid_ keeps its -1, which is how Started() learns of it. argv must not be empty,
  // because its first entry is the program.
  if (posix_spawnp(&child, arguments.front().c_str(), &actions, nullptr, argumentPointers.data(),
                   variablePointers.data()) == 0)
    pid_ = child;
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  if (Started() && !ended_) Stop();
}

// waitpid with WNOHANG returns 0 while the child runs; an interrupted call counts as running, and
// the caller asks again. Once the child is reaped its number may go to another process, so ended_
// blocks any further wait or signal.
bool ChildProcess::Running() {
  if (!Started() || ended_) return false;
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == 0 || (done < 0 && errno == EINTR)) return true;
  ended_ = true;
  if (done < 0) return false;  // reaped elsewhere: its code is lost
  // Death by a signal has no exit status and is reported as -1.
  exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return false;
}

int ChildProcess::Wait(std::chrono::milliseconds patience) {
  if (!Started()) return -1;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (Running()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      // SIGKILL cannot be caught, so the blocking waitpid that follows returns soon; it is
      // repeated only when a signal interrupts it. Without it the child would remain a zombie.
      kill(pid_, SIGKILL);
      int status = 0;
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      ended_ = true;
      exit_code_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return exit_code_;
}

int ChildProcess::Stop() {
  // Running() is asked right before the signal so that a child that has already ended is reaped
  // and not signalled. A child that ignores SIGTERM is killed by Wait after 20 seconds.
  if (Started() && !ended_ && Running()) kill(pid_, SIGTERM);
  return Wait(std::chrono::seconds(20));
}

std::string PairdemoProgram() { return DUOPANEL_PAIRDEMO; }

std::filesystem::path ProgramFolder() { return std::filesystem::path(DUOPANEL_PAIRDEMO).parent_path(); }

ErrorStream::ErrorStream(const std::filesystem::path& folder) : path_(folder / "stderr.fifo") {
  // mkfifo fails when the path exists, so a leftover is removed first. If it still fails,
  // descriptor_ stays -1 and reading reports the end at once.
  std::filesystem::remove(path_);
  if (mkfifo(path_.c_str(), 0600) != 0) return;
  // Without waiting for a writer: the program opens its end when it starts.
  descriptor_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

ErrorStream::~ErrorStream() {
  if (descriptor_ >= 0) close(descriptor_);
}

bool ErrorStream::ReadSome(std::chrono::milliseconds wait) {
  if (descriptor_ < 0) return false;
  pollfd ready{descriptor_, POLLIN, 0};
  // A timeout or an interrupted poll is not the end. On Linux a FIFO that has had no writer yet
  // also just times out, so reading may begin before the program opens its side.
  if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return true;
  char buffer[4096];
  const ssize_t got = read(descriptor_, buffer, sizeof buffer);
  if (got == 0) return false;  // no writer is left
  if (got > 0) text_.append(buffer, static_cast<std::size_t>(got));
  return true;
}

bool ErrorStream::ReadUntil(const std::string& wanted, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  // Text collected earlier is searched before anything is read, so a message that has already
  // arrived is found at once. The 50 ms slices keep the deadline check frequent.
  while (text_.find(wanted) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline || !ReadSome(std::chrono::milliseconds(50))) return false;
  }
  return true;
}

bool ErrorStream::ReadToEnd(std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (ReadSome(std::chrono::milliseconds(50)))
    if (std::chrono::steady_clock::now() > deadline) return false;
  return true;
}

std::string ReadTextFile(const std::filesystem::path& path) { return ReadAll(path); }

RunResult RunPairdemo(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                      const std::map<std::string, std::string>& extraEnvironment) {
  std::vector<std::string> argv{PairdemoProgram()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const std::filesystem::path errors = folder / "pairdemo.stderr";
  ChildProcess program(argv, PairdemoEnvironment(folder, extraEnvironment), folder, errors);
  RunResult result;
  if (!program.Started()) {
    result.errors = "could not start " + argv.front();
    return result;
  }
  // The file is read only after the wait, when the child has finished writing.
  result.exitCode = program.Wait();
  result.errors = ReadAll(errors);
  return result;
}

std::optional<Image> ReadPng(const std::filesystem::path& path) {
  png_image description{};
  description.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&description, path.c_str())) return std::nullopt;
  // The format is set between the two libpng calls: it asks for conversion to 8-bit RGB and also
  // determines PNG_IMAGE_SIZE. The bytes FF 80 00 then become the pixel 0xFF8000.
  description.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(description));
  if (!png_image_finish_read(&description, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&description);
    return std::nullopt;
  }
  Image image;
  image.width = static_cast<int>(description.width);
  image.height = static_cast<int>(description.height);
  image.pixels.reserve(bytes.size() / 3);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
    image.pixels.push_back(std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2]);
  return image;
}

std::optional<Image> ReadBmp(const std::filesystem::path& path) {
  auto decoded = win32::ReadBmpFile(path);
  // Other depths are refused because the loop below reads three bytes per pixel, blue first.
  if (!decoded.ok() || decoded->pixels->format.bitCount != 24) return std::nullopt;
  const win32::PixelBuffer& buffer = *decoded->pixels;
  Image image;
  image.width = buffer.width;
  image.height = buffer.height;
  for (int y = 0; y < buffer.height; ++y) {
    const std::uint8_t* row = buffer.Row(y);
    for (int x = 0; x < buffer.width; ++x)
      image.pixels.push_back(std::uint32_t{row[3 * x + 2]} << 16 | std::uint32_t{row[3 * x + 1]} << 8 | row[3 * x]);
  }
  return image;
}

void WriteBmp(const std::filesystem::path& path, int width, int height,
              const std::function<std::uint32_t(int x, int y)>& color) {
  const auto buffer = win32::PixelBuffer::Create(width, height, win32::PixelFormat::Rgb24(), true);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = buffer->Row(y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = color(x, y);
      // The casts keep the low byte, so 0xFF0000 is stored as 00 00 FF, the reverse of what
      // ReadBmp does.
      row[3 * x] = static_cast<std::uint8_t>(c);
      row[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(c >> 16);
    }
  }
  const auto status = win32::WriteBmpFile(path, *buffer);
  // Throwing stops the test at the write, before pairdemo is run on a missing picture.
  if (!status.ok()) throw std::runtime_error(status.error());
}

}  // namespace demo_test
