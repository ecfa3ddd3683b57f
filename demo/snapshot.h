// pairdemo's headless snapshot mode.
//
// Without any display, the snapshot builds what the form builds on the
// desktop (the control at the form's place, its pair loaded from files, the
// choices of the form's first activation), applies the options through the
// same calls the form's handlers make, lets the composition run (and, in
// active page flipping, one flip cycle: the right eye, then the left) and
// writes the control's client area as the screen shows it.
#pragma once

#include "snapshot_options.h"

#include <iosfwd>

namespace pairdemo {

// Returns the program's exit code: 0 when the picture was written, 1 with a
// sentence on `errors` otherwise. Must run before anything has used the
// desktop's screen.
int RunSnapshot(const SnapshotOptions& options, std::ostream& errors);

}  // namespace pairdemo
