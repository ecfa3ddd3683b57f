// pairdemo: the stereo control's demo program.
//
//   pairdemo [--vsync-rate N | --no-vsync] [LEFT RIGHT | FILE.mpo|.jps]
//                                              the form in a window
//   pairdemo --snapshot OUT.png [options]      a picture without a display
//   pairdemo --version                         which pairdemo this is
//
// Exit codes: 0 done, 1 a failure (said on stderr), 2 a bad command line,
// 3 no X display to open the window on.
#include "end_on_signals.h"
#include "package_units.h"
#include "photo_input.h"
#include "snapshot.h"
#include "snapshot_options.h"
#include "snapshot_signals.h"
#include "stereo_form.h"
#include "window_options.h"

#include <host/host_session.h>
#include <vcl/exceptions.h>
#include <vsync/flip_event_source.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kNoDisplay = 3;

void PrintUsage(std::ostream& out) {
  out << "Usage:\n"
      << pairdemo::WindowUsage() << pairdemo::SnapshotUsage()
      << "  pairdemo --version\n"
         "      Says which version of pairdemo and its library this is.\n";
}

bool WantsVersion(const std::vector<std::string>& arguments) {
  return std::find(arguments.begin(), arguments.end(), "--version") != arguments.end();
}

int RunWindow(const pairdemo::WindowOptions& options) {
  // The pair named on the command line is read before any window opens: a
  // file that cannot be read ends the program with its reason.
  std::optional<photos::StereoPhoto> photo;
  if (options.photo) {
    try {
      photo = pairdemo::ReadPhoto(*options.photo);
    } catch (const Exception& error) {
      std::cerr << "pairdemo: " << error.Message() << "\n";
      return 1;
    }
  }
  std::string problem;
  const auto session = host::HostSession::Open(&problem);
  if (!session) {
    std::cerr << "pairdemo: " << problem << "\n"
              << "pairdemo: without a display, --snapshot OUT.png composes a picture instead.\n";
    return kNoDisplay;
  }
  const pairdemo::EndOnSignals endOnSignals;
  pairdemo::TForm1 form(std::move(photo));
  // A signal that closed a message box of the form's start-up (a pair that
  // cannot be read, say) ends the program before its window opens.
  if (endOnSignals.EndAsked()) return 0;
  form.Show();

  // The presenter made the flip events when the form loaded its control.
  std::unique_ptr<vsync::FlipEventSource> synchronisation;
  if (options.runVsync) {
    synchronisation = vsync::StartFlipEventSource(options.vsyncRate, &problem);
    if (!synchronisation)
      std::cerr << "pairdemo: page flipping will show one eye only: " << problem << "\n";
  }
  const int code = session->Run();
  synchronisation.reset();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const pairdemo::PackageUnitsInUse units;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  if (WantsVersion(arguments)) {
    std::cout << "pairdemo " << DUOPANEL_VERSION << " (duopanel " << DUOPANEL_VERSION << ")\n";
    return 0;
  }
  if (pairdemo::WantsSnapshot(arguments)) {
    // First, while this is the only thread: every thread started later
    // leaves the ending signals to the watcher.
    const pairdemo::SnapshotSignals endOnSignals;
    const auto options = pairdemo::ParseSnapshotOptions(arguments, &error);
    if (!options) {
      std::cerr << "pairdemo: " << error << "\n";
      PrintUsage(std::cerr);
      return 2;
    }
    return pairdemo::RunSnapshot(*options, std::cerr);
  }

  const auto options = pairdemo::ParseWindowOptions(arguments, &error);
  if (!options) {
    std::cerr << "pairdemo: " << error << "\n";
    PrintUsage(std::cerr);
    return 2;
  }
  if (options->help) {
    PrintUsage(std::cout);
    return 0;
  }
  return RunWindow(*options);
}
