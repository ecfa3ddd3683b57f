// The registered modules behind LoadLibraryA and GetProcAddress.
#include <win32/error.h>
#include <win32/module.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// What an HMODULE points at. Records are never freed, so a handle stays
// safe to pass even after its module was unloaded.
struct HINSTANCE__ {
  std::string name;  // lower case, with its extension
  std::vector<win32::ModuleEntry> entries;
  std::vector<std::string> entryNames;  // owns the names `entries` point to
  // Raised by LoadLibraryA and lowered by FreeLibrary; 0 means registered but not loaded.
  int references = 0;
  bool isProgram = false;
};

namespace win32 {
namespace {

struct ModuleTable {
  std::mutex mutex;
  std::list<HINSTANCE__> modules;  // a list: records never move
};

ModuleTable& Table() {
  static ModuleTable* table = new ModuleTable;  // never destroyed: usable during exit
  return *table;
}

// "DDRAW" -> "ddraw.dll"; nothing for a path, which names a file.
std::optional<std::string> CanonicalName(std::string_view name) {
  if (name.empty() || name.find_first_of("\\/") != std::string_view::npos) return std::nullopt;
  std::string result(name);
  // Goes through unsigned char because tolower is undefined for negative values other than EOF,
  // which a plain char may hold.
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // "ddraw." becomes "ddraw", "sound.drv" stays as it is, and "ddraw" gains ".dll".
  if (result.back() == '.')
    result.pop_back();  // a trailing dot means "no extension"
  else if (result.find('.') == std::string::npos)
    result += ".dll";
  return result;
}

// The caller holds the table's mutex. The program's own record is skipped, so it cannot be found
// by name.
HINSTANCE__* FindLocked(ModuleTable& table, const std::string& name) {
  for (HINSTANCE__& module : table.modules)
    if (!module.isProgram && module.name == name) return &module;
  return nullptr;
}

bool IsOpen(ModuleTable& table, HMODULE module) {
  // Compares addresses and reads a record only after it matched, so an arbitrary handle value is
  // never followed.
  for (HINSTANCE__& known : table.modules)
    if (&known == module) return known.isProgram || known.references > 0;
  return false;
}

std::string ProgramName() {
  std::ifstream comm("/proc/self/comm");
  std::string name;
  std::getline(comm, name);
  return name.empty() ? "program" : name;
}

}  // namespace

std::optional<std::string> CanonicalModuleName(std::string_view name) { return CanonicalName(name); }

std::optional<ModuleIdentity> IdentifyModule(HMODULE module) {
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  // Unlike IsOpen this ignores the reference count, so a module that was unloaded is still
  // identified.
  for (const HINSTANCE__& known : table.modules)
    if (&known == module) return ModuleIdentity{known.name, known.isProgram};
  return std::nullopt;
}

void RegisterModule(std::string_view name, std::span<const ModuleEntry> entries) {
  const auto canonical = CanonicalName(name);
  if (!canonical) return;
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  HINSTANCE__* module = FindLocked(table, *canonical);
  // Registering a name again reuses its record and replaces the entries; handles already given out
  // and the reference count stay as they were.
  if (module == nullptr) {
    module = &table.modules.emplace_back();
    module->name = *canonical;
  }
  module->entryNames.clear();
  module->entries.assign(entries.begin(), entries.end());
  // Needed for correctness, not speed: if the vector grew while names were added, short strings
  // would move and the c_str() pointers stored in the entries would dangle.
  module->entryNames.reserve(entries.size());
  for (ModuleEntry& entry : module->entries) {
    // An entry without a name can still be found by its ordinal.
    if (entry.name == nullptr) continue;
    module->entryNames.emplace_back(entry.name);
    entry.name = module->entryNames.back().c_str();
  }
}

}  // namespace win32

HMODULE LoadLibraryA(LPCSTR name) {
  const auto canonical = name ? win32::CanonicalName(name) : std::nullopt;
  win32::ModuleTable& table = win32::Table();
  std::lock_guard lock(table.mutex);
  // Only registered modules can be found; no file is searched for or loaded.
  HINSTANCE__* module = canonical ? win32::FindLocked(table, *canonical) : nullptr;
  if (module == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ++module->references;
  return module;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  win32::ModuleTable& table = win32::Table();
  std::lock_guard lock(table.mutex);
  // Tested before the module is read: a module whose count fell to 0 is refused, and the program's
  // record always passes.
  if (module == nullptr || !win32::IsOpen(table, module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // An ordinal travels in the low word of the name pointer, so `name` must not be read as a string
  // in that case.
  const bool byOrdinal = IS_INTRESOURCE(name);
  const auto ordinal = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
  for (const win32::ModuleEntry& entry : module->entries) {
    // A null name also counts as an ordinal, 0, which matches nothing, so the call ends in
    // ERROR_PROC_NOT_FOUND. Names are compared with case.
    const bool match = byOrdinal ? (ordinal != 0 && entry.ordinal == ordinal)
                                 : (entry.name != nullptr && std::string_view(entry.name) == name);
    if (match) return entry.address;
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  win32::ModuleTable& table = win32::Table();
  std::lock_guard lock(table.mutex);
  if (module == nullptr || !win32::IsOpen(table, module) || module->isProgram) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // IsOpen has ensured a count of at least 1, so it cannot go below zero. At 0 the record stays in
  // the list, and LoadLibraryA can open it again under the same handle.
  --module->references;
  return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR name) {
  win32::ModuleTable& table = win32::Table();
  std::lock_guard lock(table.mutex);
  if (name == nullptr) {
    for (HINSTANCE__& module : table.modules)
      if (module.isProgram) return &module;
    // The program's record is made on the first request and found by the loop above from then on,
    // so the handle stays the same.
    HINSTANCE__& program = table.modules.emplace_back();
    program.name = win32::ProgramName();
    program.isProgram = true;
    return &program;
  }
  const auto canonical = win32::CanonicalName(name);
  HINSTANCE__* module = canonical ? win32::FindLocked(table, *canonical) : nullptr;
  // A module that is registered but not loaded is reported as missing. The count is not raised, so
  // the caller has no reference to give back with FreeLibrary.
  if (module == nullptr || module->references == 0) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return module;
}
