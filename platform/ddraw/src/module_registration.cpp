// "ddraw.dll": the module through which the system reaches DirectDraw.
#include <ddraw/ddraw_interfaces.h>
#include <ddraw/display_adapter.h>
#include <win32/module.h>

#include <array>
#include <mutex>

namespace ddraw {

void RegisterDirectDrawModule() {
  static std::once_flag once;
  std::call_once(once, [] {
    const std::array<win32::ModuleEntry, 2> entries = {{
        {"DirectDrawCreate", 0, win32::EntryPoint(&::DirectDrawCreate)},
        {"DirectDrawCreateClipper", 0, win32::EntryPoint(&::DirectDrawCreateClipper)},
    }};
    win32::RegisterModule("ddraw.dll", entries);
  });
}

}  // namespace ddraw

// Registers the module when the program starts. The ddraw library asks the
// linker for this symbol in every program that links it (see
// CMakeLists.txt), so this object file is always part of the program even
// though nothing calls into it by name.
extern "C" {
extern const int duopanel_ddraw_module_registered;
const int duopanel_ddraw_module_registered = (ddraw::RegisterDirectDrawModule(), 1);
}
