// A virtual X display for tests that run the demo's real window, and the
// tools that act on it as a person would: xdotool moves the pointer, clicks
// and types; ImageMagick's import takes screenshots.
#pragma once

#include "pairdemo_run.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace demo_test {

class XSession {
 public:
  // Starts Xvfb (1280x1024, 24 bits) on a display number it picks itself.
  // Null, with the reason, when a tool is missing or the server does not
  // come up.
  static std::unique_ptr<XSession> Start(const std::filesystem::path& folder, std::string* problem);
  ~XSession();

  // ":N", for DISPLAY.
  const std::string& Display() const { return display_; }

  // Runs an X client such as xdotool to its end on this display; what it
  // printed, or nothing when it failed.
  std::optional<std::string> Run(const std::vector<std::string>& argv);

  // The whole screen as it shows now.
  std::optional<Image> Screenshot();

 private:
  XSession(std::filesystem::path folder, std::unique_ptr<ChildProcess> server, std::string display);

  std::filesystem::path folder_;
  std::unique_ptr<ChildProcess> server_;
  std::string display_;
  int runs_ = 0;
};

// Whether `program` is found on PATH.
bool OnPath(const std::string& program);

}  // namespace demo_test
