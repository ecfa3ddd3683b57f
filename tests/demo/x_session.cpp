/*
 * Starts a private Xvfb server and runs X client programs against it, one child process at a time.
 * Start checks for the tools, launches the server and learns its display number through a pipe,
 * and the session it returns holds the server until its destructor stops it. Run gives each client
 * a small environment naming that display and hands back its printed text. Screenshot is built on
 * Run, with a picture file in the session's folder carrying the pixels.
 */
#include "x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace demo_test {
namespace {

// Bounds the wait for the server to come up; a broken one fails the test
// rather than hanging it.
constexpr int kServerStartMs = 15000;

std::map<std::string, std::string> ClientEnvironment(const std::string& display) {
  std::map<std::string, std::string> variables;
  if (const char* path = std::getenv("PATH")) variables["PATH"] = path;
  if (const char* home = std::getenv("HOME")) variables["HOME"] = home;
  variables["DISPLAY"] = display;
  return variables;
}

// The display number Xvfb writes to `descriptor` once it accepts clients.
std::optional<std::string> ReadDisplayNumber(int descriptor) {
  // The number can arrive in pieces, so text gathers until a newline: "9" then "9\n" gives "99".
  // The time limit applies to each wait, not to the whole loop.
  std::string text;
  for (;;) {
    pollfd ready{descriptor, POLLIN, 0};
    if (poll(&ready, 1, kServerStartMs) <= 0) return std::nullopt;
    char buffer[32];
    const ssize_t got = read(descriptor, buffer, sizeof buffer);
    if (got <= 0) return std::nullopt;
    text.append(buffer, static_cast<std::size_t>(got));
    if (const auto end = text.find('\n'); end != std::string::npos) return text.substr(0, end);
  }
}

}  // namespace

// Empty PATH entries are skipped, and an unset PATH finds nothing.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) return true;
  return false;
}

std::unique_ptr<XSession> XSession::Start(const std::filesystem::path& folder, std::string* problem) {
  for (const char* tool : {"Xvfb", "xdotool", "import"})
    if (!OnPath(tool)) {
      *problem = std::string(tool) + " is not installed";
      return nullptr;
    }
  int channel[2];
  // Both ends start as close-on-exec; the flag is then cleared on the writing end alone, so the
  // server inherits just that one.
  if (pipe2(channel, O_CLOEXEC) != 0) {
    *problem = "no pipe for Xvfb";
    return nullptr;
  }
  // The writing end goes to the server, which reports its display on it.
  fcntl(channel[1], F_SETFD, 0);
  auto server = std::make_unique<ChildProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(channel[1]), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp", "-noreset"},
      ClientEnvironment(""), folder, folder / "xvfb.stderr");
  // With this copy closed, a server that dies leaves no writer, and the read ends at once instead
  // of waiting out the time limit.
  close(channel[1]);
  const auto number = server->Started() ? ReadDisplayNumber(channel[0]) : std::nullopt;
  close(channel[0]);
  if (!number) {
    *problem = "Xvfb did not start: " + ReadTextFile(folder / "xvfb.stderr");
    return nullptr;
  }
  return std::unique_ptr<XSession>(new XSession(folder, std::move(server), ":" + *number));
}

XSession::XSession(std::filesystem::path folder, std::unique_ptr<ChildProcess> server, std::string display)
    : folder_(std::move(folder)), server_(std::move(server)), display_(std::move(display)) {}

XSession::~XSession() { server_->Stop(); }

std::optional<std::string> XSession::Run(const std::vector<std::string>& argv) {
  // The counter gives each run its own file names, so one client's output is not mistaken for
  // another's.
  const std::string name = "client-" + std::to_string(++runs_);
  const std::filesystem::path output = folder_ / (name + ".out");
  ChildProcess client(argv, ClientEnvironment(display_), folder_, folder_ / (name + ".err"), output);
  const bool ran = client.Started() && client.Wait() == 0;
  std::string printed = ran ? ReadTextFile(output) : std::string();
  // The error_code overloads keep a failed removal from throwing.
  std::error_code ignored;
  std::filesystem::remove(output, ignored);
  std::filesystem::remove(folder_ / (name + ".err"), ignored);
  if (!ran) return std::nullopt;
  return printed;
}

std::optional<Image> XSession::Screenshot() {
  // Run raises the counter before using it, so with runs_ at 4 both the picture and its client are
  // numbered 5.
  const std::filesystem::path shot = folder_ / ("screen-" + std::to_string(runs_ + 1) + ".png");
  if (!Run({"import", "-window", "root", "PNG24:" + shot.string()})) return std::nullopt;
  auto image = ReadPng(shot);
  std::filesystem::remove(shot);
  return image;
}

}  // namespace demo_test
