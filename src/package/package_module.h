// The package as a module of the platform: "duopanel.dll", with its bitmap
// resources "SKY_BMP" and "GROUND_BMP" (the sky and ground panoramas'
// pictures) and "TD3PANEL" (the component's 24 x 24, 16-colour picture).
//
// The module is registered, with its resources, when the package is loaded
// and at the latest on the first call of PackageModule; it stays loaded
// until the process ends. The pictures are made when the package is built.
#pragma once

#include <win32/module.h>

namespace duopanel {

inline constexpr char kPackageModuleName[] = "duopanel.dll";

// The package's module handle (never null).
HMODULE PackageModule();

}  // namespace duopanel
