// Modules: the platform layer's own libraries, found by their Windows names.
//
// The system loads "ddraw.dll" and looks up its entry points at run time. No
// file is ever loaded: each platform module registers itself under its
// Windows name with a table of its entry points (by name, by ordinal or
// both), and LoadLibraryA finds the registration.
#pragma once

#include <win32/types.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

// An entry point of unknown type, cast to its real type by the caller. It is
// void (*)() so that such casts are the accepted, warning-free kind.
using FARPROC = void (*)();

#ifndef MAKEINTRESOURCEA
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#endif
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
#endif

// Module names compare without regard to case; a name without an extension
// means "name.dll". A path (a name with '\' or '/') names a file, and no
// file is loaded: it fails with ERROR_MOD_NOT_FOUND, as does an unregistered
// name. Each successful call counts one reference.
HMODULE LoadLibraryA(LPCSTR name);

// `name` is an entry's name, or an ordinal given as MAKEINTRESOURCEA(n).
// ERROR_PROC_NOT_FOUND when the module has no such entry.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

// Drops one reference; at none the module is no longer loaded.
BOOL FreeLibrary(HMODULE module);

// A loaded module by name, without counting a reference; null gives the
// program's own module.
HMODULE GetModuleHandleA(LPCSTR name);

namespace win32 {

struct ModuleEntry {
  const char* name;  // null for an entry reached by ordinal only
  WORD ordinal;      // 0 for an entry reached by name only
  FARPROC address;
};

// Registers (or replaces the entries of) a module such as "ddraw.dll".
// Typically called once by the module's start-up code.
void RegisterModule(std::string_view name, std::span<const ModuleEntry> entries);

// Module names as they compare: lower case, with the extension ("DDRAW" ->
// "ddraw.dll"). Nothing for an empty name or a path.
std::optional<std::string> CanonicalModuleName(std::string_view name);

// Which module a handle stands for, for services kept by module name (such
// as resources). Any handle this table ever gave out is known, loaded or not.
struct ModuleIdentity {
  std::string name;        // canonical; the process's name for the program
  bool isProgram = false;  // the handle GetModuleHandleA(nullptr) gives
};
// Nothing for a handle that names no module.
std::optional<ModuleIdentity> IdentifyModule(HMODULE module);

// The entry's address as a FARPROC, for ModuleEntry tables.
template <class Function>
FARPROC EntryPoint(Function* function) {
  return reinterpret_cast<FARPROC>(function);
}

}  // namespace win32
