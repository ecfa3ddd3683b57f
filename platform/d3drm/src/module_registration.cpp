// Registers "d3drm.dll" with the module table when the program starts, so
// that callers binding at run time find the creation function.
#include <d3drm/d3drm.h>

#include <win32/module.h>

#include <array>

namespace d3drm {
namespace {

void RegisterD3DRMModule() {
  static const std::array<win32::ModuleEntry, 1> entries = {{
      {"Direct3DRMCreate", kDirect3DRMCreateOrdinal, win32::EntryPoint(&Direct3DRMCreate)},
  }};
  win32::RegisterModule("d3drm.dll", entries);
}

const bool registeredAtStart = (RegisterD3DRMModule(), true);

}  // namespace
}  // namespace d3drm

// Nothing calls this. The library's link options name it as an undefined
// symbol, so every program that links the library contains this file, and
// with it the registration above, even when nothing else in the program
// refers to it.
extern "C" void duopanel_link_d3drm() {}
