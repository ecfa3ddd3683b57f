// The Reg* functions: checking arguments and rights, then handing over to the
// key store.
#include "key_handles.h"
#include "key_path.h"
#include "key_store.h"
#include "value_file.h"

#include <win32/registry.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

using namespace win32::registry;

namespace {

// Windows' own limits for value names; values are held to 1 MiB so that a
// key's file stays small enough to rewrite on every change.
constexpr std::size_t kMaxValueNameLength = 16383;
constexpr DWORD kMaxValueSize = 1u << 20;

// Null and "" both give an empty name, which stands for a key's default value, or for the key
// itself when it is a path.
std::string_view NameOf(LPCSTR name) { return name ? std::string_view(name) : std::string_view(); }

// Copies a value's data out as RegQueryValueExA and RegEnumValueA do.
LSTATUS CopyData(const Value& value, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (type) *type = value.type;
  // No size pointer means no buffer either: both callers refuse `data` without `dataSize` before
  // they get here.
  if (!dataSize) return ERROR_SUCCESS;
  const auto size = static_cast<DWORD>(value.data.size());
  // The caller's room has to be saved before the full size overwrites it. With a 10-byte value and
  // a 4-byte buffer, *dataSize becomes 10 and ERROR_MORE_DATA comes back with no byte copied, so
  // the caller can retry with enough room.
  const DWORD room = *dataSize;
  *dataSize = size;
  if (!data) return ERROR_SUCCESS;
  if (room < size) return ERROR_MORE_DATA;
  std::copy(value.data.begin(), value.data.end(), data);
  return ERROR_SUCCESS;
}

// The open key behind `handle`, if it was opened with `right`; otherwise null,
// with the reason in `status`.
std::shared_ptr<const OpenKey> KeyAllowing(HKEY handle, REGSAM right, LONG& status) {
  auto key = KeyHandles::Instance().Resolve(handle, status);
  // The reason from Resolve stays in `status` when there is no key; only a key that lacks the
  // right turns it into ERROR_ACCESS_DENIED.
  if (key && !key->Allows(right)) {
    status = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  return key;
}

// The values of the key behind `handle`, which must allow reading them.
LSTATUS ReadValuesOf(HKEY handle, std::shared_ptr<const ValueList>& values) {
  LONG status = ERROR_SUCCESS;
  const auto key = KeyAllowing(handle, KEY_QUERY_VALUE, status);
  if (!key) return status;
  return ReadValues(*key, values);
}

// Runs `change` on the key's values under the tree lock and writes the
// result back when it succeeds.
template <typename Change>
LSTATUS ChangeValues(const OpenKey& key, Change change) {
  LONG status = ERROR_SUCCESS;
  TreeLock lock(status);
  if (status != ERROR_SUCCESS) return status;
  // The read has to follow the lock: a list read earlier could miss another process's change, and
  // writing it back would undo that change.
  std::shared_ptr<const ValueList> current;
  if (status = ReadValues(key, current); status != ERROR_SUCCESS) return status;
  // `current` may be shared with readers through the key's cache, so the change works on a copy.
  // If it fails, the copy is dropped and the file stays as it was.
  ValueList values = *current;
  if (status = change(values); status != ERROR_SUCCESS) return status;
  return WriteValues(key, values);
}

LSTATUS OpenOrCreate(HKEY parentHandle, LPCSTR subKey, REGSAM access, bool create, PHKEY result,
                     LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  const KeyPath path = ParseKeyPath(NameOf(subKey));
  if (path.status != ERROR_SUCCESS) return path.status;

  LONG status = ERROR_SUCCESS;
  const auto parent = KeyHandles::Instance().Resolve(parentHandle, status);
  if (!parent) return status;
  // An empty path names the parent itself and creates nothing, so it needs no right to create
  // subkeys.
  if (create && !path.folders.empty() && !parent->Allows(KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;

  OpenKey key;
  bool created = false;
  if (create) {
    // The lock lasts to the end of this block, while plain opening takes none.
    TreeLock lock(status);
    if (status != ERROR_SUCCESS) return status;
    status = OpenSubKey(*parent, path.folders, true, key, &created);
  } else {
    status = OpenSubKey(*parent, path.folders, false, key, nullptr);
  }
  if (status != ERROR_SUCCESS) return status;
  key.access = access;
  *result = KeyHandles::Instance().Add(std::move(key));
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD /*options*/, REGSAM access, PHKEY result) {
  return OpenOrCreate(key, subKey, access, false, result, nullptr);
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD /*reserved*/, LPSTR /*keyClass*/, DWORD /*options*/,
                        REGSAM access, const void* /*security*/, PHKEY result, LPDWORD disposition) {
  return OpenOrCreate(key, subKey, access, true, result, disposition);
}

LSTATUS RegQueryValueExA(HKEY handle, LPCSTR name, LPDWORD /*reserved*/, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize) {
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<const ValueList> values;
  if (const LSTATUS status = ReadValuesOf(handle, values); status != ERROR_SUCCESS) return status;
  // `value` points into the list, which `values` keeps alive until the copy is done, even if the
  // cache moves on to a newer one.
  const Value* value = values->Find(NameOf(name));
  if (!value) return ERROR_FILE_NOT_FOUND;
  return CopyData(*value, type, data, dataSize);
}

LSTATUS RegSetValueExA(HKEY handle, LPCSTR name, DWORD /*reserved*/, DWORD type, const BYTE* data,
                       DWORD dataSize) {
  const std::string_view valueName = NameOf(name);
  // Null data with size 0 gives an empty value, and exactly kMaxValueSize bytes still pass. A name
  // with a line break has to be refused here, because the file format has no escape for it and the
  // entry could not be read back.
  if ((!data && dataSize > 0) || dataSize > kMaxValueSize || valueName.size() > kMaxValueNameLength ||
      !IsWritableValueName(valueName))
    return ERROR_INVALID_PARAMETER;
  LONG status = ERROR_SUCCESS;
  const auto key = KeyAllowing(handle, KEY_SET_VALUE, status);
  if (!key) return status;
  Value value{std::string(valueName), type, std::vector<BYTE>(data, data + dataSize)};
  return ChangeValues(*key, [&](ValueList& values) {
    values.Set(std::move(value));
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteValueA(HKEY handle, LPCSTR name) {
  LONG status = ERROR_SUCCESS;
  const auto key = KeyAllowing(handle, KEY_SET_VALUE, status);
  if (!key) return status;
  return ChangeValues(*key, [&](ValueList& values) {
    // A status other than ERROR_SUCCESS makes ChangeValues return before writing, so deleting a
    // missing value leaves the file untouched.
    return values.Remove(NameOf(name)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

LSTATUS RegDeleteKeyA(HKEY handle, LPCSTR subKey) {
  KeyPath path = ParseKeyPath(NameOf(subKey));
  if (path.status != ERROR_SUCCESS) return path.status;
  // Without a folder there is no last one to delete, and back() below must not be called on an
  // empty list.
  if (path.folders.empty()) return ERROR_INVALID_PARAMETER;
  LONG status = ERROR_SUCCESS;
  const auto key = KeyAllowing(handle, KEY_CREATE_SUB_KEY, status);
  if (!key) return status;

  // Deletion works from the folder above: for the folders A, B, C it opens A, B and removes C from
  // there. The lock spans both steps, as DeleteSubKey needs it held.
  const std::string last = path.folders.back();
  path.folders.pop_back();
  TreeLock lock(status);
  if (status != ERROR_SUCCESS) return status;
  OpenKey parent;
  if (status = OpenSubKey(*key, path.folders, false, parent, nullptr); status != ERROR_SUCCESS) return status;
  return DeleteSubKey(parent, last);
}

LSTATUS RegEnumValueA(HKEY handle, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD /*reserved*/,
                      LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (!name || !nameSize || (data && !dataSize)) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<const ValueList> values;
  if (const LSTATUS status = ReadValuesOf(handle, values); status != ERROR_SUCCESS) return status;
  if (index >= values->values().size()) return ERROR_NO_MORE_ITEMS;

  const Value& value = values->values()[index];
  // The size coming in counts the terminating NUL, the size going out does not: the name "abc"
  // needs *nameSize to be at least 4 and sets it to 3.
  if (*nameSize <= value.name.size()) return ERROR_MORE_DATA;
  std::memcpy(name, value.name.c_str(), value.name.size() + 1);
  *nameSize = static_cast<DWORD>(value.name.size());
  return CopyData(value, type, data, dataSize);
}

LSTATUS RegCloseKey(HKEY handle) {
  // The predefined key is not the caller's to close, so this succeeds without touching the handle
  // table.
  if (handle == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  return KeyHandles::Instance().Close(handle) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
