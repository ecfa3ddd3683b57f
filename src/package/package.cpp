// The package's main unit. It has no content of its own beyond the
// package's description: the classes come from the subsystem libraries,
// which the build links into the package whole.
#include <package/package.h>

namespace duopanel {

const char* PackageDescription() { return "3D Controls"; }

}  // namespace duopanel
