// FindResourceA and its companions, over the resource registry.
#include <win32/error.h>
#include <win32/resource.h>

#include "resource_registry.h"

#include <limits>

namespace win32 {
namespace {

// The registry's name for the module a handle stands for: the program's
// resources live under kProgramModule whatever the process is called.
std::optional<std::string> RegistryModuleName(HMODULE module) {
  if (module == nullptr) return std::string(kProgramModule);
  const auto identity = IdentifyModule(module);
  if (!identity) return std::nullopt;
  return identity->isProgram ? std::string(kProgramModule) : identity->name;
}

// Each kind of miss has its own error, so a caller can tell a missing type from a missing name.
// The return after the switch covers a value outside the enumeration.
DWORD ErrorFor(ResourceMiss miss) {
  switch (miss) {
    case ResourceMiss::NoResources: return ERROR_RESOURCE_DATA_NOT_FOUND;
    case ResourceMiss::NoSuchType: return ERROR_RESOURCE_TYPE_NOT_FOUND;
    case ResourceMiss::NoSuchName: return ERROR_RESOURCE_NAME_NOT_FOUND;
  }
  return ERROR_RESOURCE_DATA_NOT_FOUND;
}

}  // namespace

bool RegisterModuleResource(std::string_view module, LPCSTR name, LPCSTR type,
                            std::span<const std::uint8_t> bytes) {
  const auto moduleName = CanonicalModuleName(module);
  const auto nameId = ParseResourceId(name);
  const auto typeId = ParseResourceId(type);
  // The size limit keeps the cast to DWORD in ResourceRegistry::Add from cutting the length short.
  if (!moduleName || !nameId || !typeId || bytes.size() > std::numeric_limits<DWORD>::max()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // The registry takes the type before the name, the reverse of this function's parameters. Both
  // are ResourceId, so a swap would still compile.
  ResourceRegistry::Instance().Add(*moduleName, *typeId, *nameId, bytes);
  return true;
}

}  // namespace win32

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  const auto nameId = win32::ParseResourceId(name);
  const auto typeId = win32::ParseResourceId(type);
  if (!nameId || !typeId) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto moduleName = win32::RegistryModuleName(module);
  if (!moduleName) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  const auto found = win32::ResourceRegistry::Instance().Find(*moduleName, *typeId, *nameId);
  if (const auto* miss = std::get_if<win32::ResourceMiss>(&found)) {
    SetLastError(win32::ErrorFor(*miss));
    return nullptr;
  }
  return std::get<HRSRC>(found);
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  // The handle is a raw pointer, so it is looked up among the known records before anything reads
  // through it. The module argument plays no part.
  if (resource == nullptr || !win32::ResourceRegistry::Instance().Owns(resource)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // This is the registry's own storage and not a copy. An empty resource still gives a non-null
  // address, that of its one padding byte.
  return resource->storage.data();
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
  if (resource == nullptr || !win32::ResourceRegistry::Instance().Owns(resource)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // The recorded size is used because storage holds one byte even for an empty resource, whose
  // size is 0. Failure returns 0 too, but sets the last error.
  return resource->size;
}

LPVOID LockResource(HGLOBAL data) { return data; }

// Nothing is released, as the registry keeps the bytes; FALSE is how this Win32 function reports
// success.
BOOL FreeResource(HGLOBAL) { return FALSE; }
