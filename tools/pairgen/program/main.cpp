// duopanel-pairgen: writes the stereo pair the demo shows.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "pairgen/options.h"
#include "pairgen/renderer.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const std::optional<pairgen::Options> options = pairgen::ParseOptions(arguments, &error);
  if (!options) {
    std::fprintf(stderr, "duopanel-pairgen: %s\n%s", error.c_str(), pairgen::Usage().c_str());
    // Status 2 means the arguments were refused; failures while making the folder or the images
    // return 1.
    return 2;
  }
  if (options->help) {
    std::fputs(pairgen::Usage().c_str(), stdout);
    return 0;
  }
  std::error_code made;
  std::filesystem::create_directories(options->folder, made);
  // The error code is tested rather than the call's result, which is also false when the folder
  // already exists. WriteStereoPair needs the folder, so this comes first.
  if (made) {
    std::fprintf(stderr, "duopanel-pairgen: cannot make the folder %s: %s\n", options->folder.c_str(),
                 made.message().c_str());
    return 1;
  }
  // The folder is in place by now; on failure the sentence to print arrives in the same string
  // that ParseOptions used.
  if (!pairgen::WriteStereoPair(options->folder, pairgen::Scene::Standard(), pairgen::StereoRig{},
                                options->width, options->height, &error)) {
    std::fprintf(stderr, "duopanel-pairgen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
