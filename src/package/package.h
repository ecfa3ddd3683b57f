// The component package `duopanel` ("3D Controls"): the stereo control and
// everything it uses, in one shared library that host programs link at
// load time.
//
// A program that loads the package as a designer or a host does calls
// Initialize once it is loaded and Finalize before it lets it go; they run
// the initialisation entries of every unit in package order and the
// finalisation entries in reverse (units.h). The library does not run them
// by itself when it is mapped, so a program decides when the package
// starts and ends. Unloading does not release the process-wide
// retained-mode object.
#pragma once

namespace duopanel {

// The package's description, "3D Controls", as a form designer lists it.
const char* PackageDescription();

void Initialize();
void Finalize();

}  // namespace duopanel
