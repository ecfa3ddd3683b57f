// Registers the package module and its generated bitmap resources.
#include <package/package_module.h>

#include <package/resources/package_bitmaps.h>
#include <win32/resource.h>

#include <cassert>
#include <mutex>

namespace duopanel {

HMODULE PackageModule() {
  static HMODULE module = nullptr;
  static std::once_flag registered;
  std::call_once(registered, [] {
    win32::RegisterModule(kPackageModuleName, {});
    for (const PackageBitmap& bitmap : PackageBitmaps())
      win32::RegisterBitmapResource(kPackageModuleName, bitmap.name, bitmap.bmpFile);
    // The package holds itself loaded for as long as the process runs.
    module = LoadLibraryA(kPackageModuleName);
  });
  assert(module != nullptr);
  return module;
}

}  // namespace duopanel
