// The package's main unit. It has no content of its own beyond the
// package's description: the classes come from the subsystem libraries,
// which the build links into the package whole.
#include <package/package.h>
#include <package/package_module.h>

namespace duopanel {
namespace {

// Hosts find the package's module and resources as soon as it is loaded.
const bool moduleRegistered = (PackageModule(), true);

}  // namespace

const char* PackageDescription() { return "3D Controls"; }

}  // namespace duopanel
