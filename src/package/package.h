// The component package `duopanel`: the stereo control and everything it
// uses, in one shared library that host programs link at load time.
#pragma once

namespace duopanel {

// The package's description, "3D Controls", as a form designer lists it.
const char* PackageDescription();

}  // namespace duopanel
