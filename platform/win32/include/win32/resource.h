// Resources: named blocks of bytes that belong to a module.
//
// Windows programs carry bitmaps and other data inside their executable
// files and find them with FindResourceA. Here no file has resources: code
// registers them at run time under the name of a module ("d3drm.dll", or the
// program's own module, kProgramModule), and the lookup functions find them
// through the module's handle.
//
// A resource is keyed by module, type and name. Types and names are either
// strings, which compare without regard to case, or integers given as
// MAKEINTRESOURCEA(n) (1 to 65535); the string "#n" means the integer n, as
// on Windows. Registration copies the bytes. Records are never freed: a
// handle, and the memory LockResource gives, stay valid until the process
// ends, even after the same module, type and name is registered again (the
// newer bytes then answer later look-ups). All functions are thread-safe.
#pragma once

#include <win32/module.h>
#include <win32/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

DUOPANEL_DECLARE_HANDLE(HRSRC);
using HGLOBAL = void*;

#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_RCDATA MAKEINTRESOURCEA(10)

// The resource of `name` and `type` in `module`; a null module means the
// program's own (kProgramModule, which GetModuleHandleA(nullptr) also names).
// Errors, via SetLastError: ERROR_RESOURCE_DATA_NOT_FOUND when the module has
// no resources at all (or the handle names no module),
// ERROR_RESOURCE_TYPE_NOT_FOUND when it has none of `type`,
// ERROR_RESOURCE_NAME_NOT_FOUND when none of that type has `name`;
// ERROR_INVALID_PARAMETER for a null or empty name or type.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);

// The resource's bytes, for LockResource. `module` is not consulted: the
// resource handle alone says which bytes. ERROR_INVALID_HANDLE for a handle
// FindResourceA did not give.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);

// The number of bytes; 0 (ERROR_INVALID_HANDLE) for a handle FindResourceA
// did not give.
DWORD SizeofResource(HMODULE module, HRSRC resource);

// The first byte of the resource; null for null.
LPVOID LockResource(HGLOBAL data);

// Resources need no freeing; kept for callers written against the old API.
// Always FALSE, as there.
BOOL FreeResource(HGLOBAL data);

namespace win32 {

// The module name under which the program registers its own resources.
// Lookups with a null HMODULE, or with GetModuleHandleA(nullptr), use it.
inline constexpr std::string_view kProgramModule = "program.exe";

// Registers (or replaces) a resource. Module names compare as LoadLibraryA's
// do ("DDRAW" is "ddraw.dll"). False, with ERROR_INVALID_PARAMETER, for an
// empty module name or a path, a null or empty name or type, or the integer 0.
bool RegisterModuleResource(std::string_view module, LPCSTR name, LPCSTR type,
                            std::span<const std::uint8_t> bytes);

// A bitmap resource holds a packed DIB: the bitmap header, its bit field
// masks and colour table, then the pixels, as a .bmp file has them after its
// 14-byte file header. Registers the contents of a .bmp file as the RT_BITMAP
// resource `name`. False, with ERROR_INVALID_DATA, for bytes that are not a
// bitmap file whose headers and pixel offset agree (see PackedDibFromBmpFile),
// or with ERROR_INVALID_PARAMETER as RegisterModuleResource.
bool RegisterBitmapResource(std::string_view module, LPCSTR name, std::span<const std::uint8_t> bmpFile);

// The packed DIB of a .bmp file: the file header dropped and any gap between
// the colour table and the pixels closed. Nothing when the file does not
// start with "BM", has a header of unknown size, ends inside its headers or
// colour table, or points its pixels inside them.
std::optional<std::vector<std::uint8_t>> PackedDibFromBmpFile(std::span<const std::uint8_t> bmpFile);

// The .bmp file of a packed DIB (a bitmap resource): a file header whose
// pixel offset lies just past the headers, masks and colour table. Nothing
// when the DIB's header is of unknown size or the DIB ends inside it or its
// colour table. The pixels themselves are left to the decoder to check.
std::optional<std::vector<std::uint8_t>> BmpFileFromPackedDib(std::span<const std::uint8_t> dib);

}  // namespace win32
