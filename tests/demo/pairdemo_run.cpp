#include "pairdemo_run.h"

#include <win32/bmp.h>
#include <win32/pixel_buffer.h>

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace demo_test {
namespace {

std::map<std::string, std::string> ThisEnvironment() {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return variables;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

RunResult RunPairdemo(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                      const std::map<std::string, std::string>& extraEnvironment) {
  const std::filesystem::path run = folder / "run";
  std::filesystem::create_directories(run);
  std::filesystem::permissions(run, std::filesystem::perms::owner_all);

  std::map<std::string, std::string> variables = ThisEnvironment();
  variables["XDG_RUNTIME_DIR"] = run.string();
  variables["DUOPANEL_REGISTRY"] = (folder / "registry").string();
  variables["PATH"] = "/usr/bin:/bin";
  variables.erase("DUOPANEL_SCREEN");
  for (const auto& [name, value] : extraEnvironment) variables[name] = value;
  std::vector<std::string> environment;
  for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);

  std::vector<std::string> argv{DUOPANEL_PAIRDEMO};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> argvPointers;
  for (std::string& argument : argv) argvPointers.push_back(argument.data());
  argvPointers.push_back(nullptr);
  std::vector<char*> environmentPointers;
  for (std::string& variable : environment) environmentPointers.push_back(variable.data());
  environmentPointers.push_back(nullptr);

  const std::filesystem::path errors = folder / "pairdemo.stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = 0;
  const int started =
      posix_spawn(&child, argv.front().c_str(), &actions, nullptr, argvPointers.data(), environmentPointers.data());
  posix_spawn_file_actions_destroy(&actions);

  RunResult result;
  if (started != 0) {
    result.errors = "could not start " + argv.front();
    return result;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.errors = ReadAll(errors);
  return result;
}

std::optional<Image> ReadPng(const std::filesystem::path& path) {
  png_image description{};
  description.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&description, path.c_str())) return std::nullopt;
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
      row[3 * x] = static_cast<std::uint8_t>(c);
      row[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(c >> 16);
    }
  }
  const auto status = win32::WriteBmpFile(path, *buffer);
  if (!status.ok()) throw std::runtime_error(status.error());
}

}  // namespace demo_test
