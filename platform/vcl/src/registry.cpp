/*
 * Wraps the Windows registry API around one open key, held in current_key_ with its path in
 * current_path_. A key name with a leading backslash starts at root_key_; others start at the open
 * key, or at the root when none is open. Typed reads go through GetData and then check the type,
 * while writes go through PutData; both throw ERegistryException on failure. Opening, probing and
 * deleting return false instead.
 */
#include "vcl/registry.h"

#include <cstring>
#include <vector>

namespace {

bool IsAbsolute(const AnsiString& key) { return !key.empty() && key.front() == '\\'; }

AnsiString WithoutTrailingSeparator(AnsiString path) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

[[noreturn]] void RaiseReadError(const AnsiString& name) {
  throw ERegistryException("Invalid data type for '" + name + "'");
}

}  // namespace

struct TRegistry::Data {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
};

TRegistry::TRegistry() = default;

TRegistry::TRegistry(unsigned access) : access_(access) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY root) {
  if (root == root_key_) return;
  // The open key and its path belong to the old root, so they are dropped before it changes.
  CloseKey();
  root_key_ = root;
}

// Strips one leading backslash from key in place, so callers pass a copy: "\Software\App" becomes
// "Software\App" under the root. The returned handle is still owned by this object or its user,
// and callers do not close it.
HKEY TRegistry::BaseKeyFor(AnsiString& key) const {
  if (IsAbsolute(key)) {
    key.erase(0, 1);
    return root_key_;
  }
  return current_key_ ? current_key_ : root_key_;
}

bool TRegistry::OpenKeyWith(const AnsiString& key, bool can_create, REGSAM access) {
  AnsiString sub_key = key;
  // Tested on key itself, because BaseKeyFor removes the backslash from sub_key.
  const bool relative = !IsAbsolute(key) && current_key_;
  const HKEY base = BaseKeyFor(sub_key);
  HKEY opened = nullptr;
  const LSTATUS status =
      can_create ? RegCreateKeyExA(base, sub_key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                   &opened, nullptr)
                 : RegOpenKeyExA(base, sub_key.c_str(), 0, access, &opened);
  // On failure the previously open key and its path stay as they were.
  if (status != ERROR_SUCCESS) return false;

  // With "Software" open, "App" gives "Software\App", while "\System" gives "System".
  AnsiString path = relative ? WithoutTrailingSeparator(current_path_) + "\\" + sub_key : sub_key;
  // An empty name opens the base key itself, so no separator is added to the path.
  if (sub_key.empty()) path = relative ? current_path_ : AnsiString();
  // This must wait until now: base may be the current key, and the path above is built from
  // current_path_, which CloseKey clears.
  CloseKey();
  current_key_ = opened;
  current_path_ = std::move(path);
  return true;
}

bool TRegistry::OpenKey(const AnsiString& key, bool can_create) { return OpenKeyWith(key, can_create, access_); }

bool TRegistry::OpenKeyReadOnly(const AnsiString& key) { return OpenKeyWith(key, false, KEY_READ); }

void TRegistry::CloseKey() {
  if (current_key_) RegCloseKey(current_key_);
  current_key_ = nullptr;
  current_path_.clear();
}

bool TRegistry::KeyExists(const AnsiString& key) {
  AnsiString sub_key = key;
  const HKEY base = BaseKeyFor(sub_key);
  HKEY probe = nullptr;
  // Any failure to open counts as absent, including a lack of rights to query the key.
  if (RegOpenKeyExA(base, sub_key.c_str(), 0, KEY_QUERY_VALUE, &probe) != ERROR_SUCCESS) return false;
  RegCloseKey(probe);
  return true;
}

bool TRegistry::DeleteKey(const AnsiString& key) {
  AnsiString sub_key = key;
  const HKEY base = BaseKeyFor(sub_key);
  return RegDeleteKeyA(base, sub_key.c_str()) == ERROR_SUCCESS;
}

// A value with no data has size 0 and still exists; only -1 means that the query failed.
bool TRegistry::ValueExists(const AnsiString& name) { return GetDataSize(name) >= 0; }

int TRegistry::GetDataSize(const AnsiString& name) {
  DWORD size = 0;
  if (RegQueryValueExA(current_key_, name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
    return -1;
  return static_cast<int>(size);
}

bool TRegistry::DeleteValue(const AnsiString& name) {
  return RegDeleteValueA(current_key_, name.c_str()) == ERROR_SUCCESS;
}

TRegistry::Data TRegistry::GetData(const AnsiString& name) {
  Data data;
  DWORD size = 0;
  // The value may change between asking its size and reading it; reading
  // again with the new size settles that.
  for (LSTATUS status = ERROR_MORE_DATA; status == ERROR_MORE_DATA;) {
    if (RegQueryValueExA(current_key_, name.c_str(), nullptr, &data.type, nullptr, &size) != ERROR_SUCCESS)
      break;
    data.bytes.resize(size);
    // On input size is the buffer's capacity, on output the number of bytes. If the value grew in
    // between, ERROR_MORE_DATA starts another round; any other error ends the loop and leads to
    // the throw.
    status = RegQueryValueExA(current_key_, name.c_str(), nullptr, &data.type, data.bytes.data(), &size);
    if (status == ERROR_SUCCESS) {
      // Trims the buffer to what was read, since the typed readers rely on its exact size.
      data.bytes.resize(size);
      return data;
    }
  }
  throw ERegistryException("Failed to get data for '" + name + "'");
}

void TRegistry::PutData(const AnsiString& name, DWORD type, const void* data, DWORD size) {
  if (RegSetValueExA(current_key_, name.c_str(), 0, type, static_cast<const BYTE*>(data), size) != ERROR_SUCCESS)
    throw ERegistryException("Failed to set data for '" + name + "'");
}

int TRegistry::ReadInteger(const AnsiString& name) {
  const Data data = GetData(name);
  // The size check guarantees that the copy below reads exactly the four bytes it needs.
  if (data.type != REG_DWORD || data.bytes.size() != sizeof(std::int32_t)) RaiseReadError(name);
  std::int32_t value = 0;
  std::memcpy(&value, data.bytes.data(), sizeof value);
  return value;
}

bool TRegistry::ReadBool(const AnsiString& name) { return ReadInteger(name) != 0; }

double TRegistry::ReadFloat(const AnsiString& name) {
  const Data data = GetData(name);
  // A double is stored as its raw bytes, the form WriteFloat produces.
  if (data.type != REG_BINARY || data.bytes.size() != sizeof(double)) RaiseReadError(name);
  double value = 0;
  std::memcpy(&value, data.bytes.data(), sizeof value);
  return value;
}

AnsiString TRegistry::ReadString(const AnsiString& name) {
  const Data data = GetData(name);
  // REG_EXPAND_SZ text is accepted but returned with its environment variable references
  // unexpanded.
  if (data.type != REG_SZ && data.type != REG_EXPAND_SZ) RaiseReadError(name);
  // The text ends at its terminating NUL (a value written without one ends
  // with its data).
  if (data.bytes.empty()) return AnsiString();
  const auto* text = reinterpret_cast<const char*>(data.bytes.data());
  return AnsiString(text, strnlen(text, data.bytes.size()));
}

int TRegistry::ReadBinaryData(const AnsiString& name, void* buffer, int buffer_size) {
  const Data data = GetData(name);
  if (data.type != REG_BINARY) RaiseReadError(name);
  // A value larger than the buffer is refused as a whole, not cut short. Otherwise the result is
  // the number of bytes copied, which may be less than buffer_size.
  if (buffer_size < 0 || data.bytes.size() > static_cast<std::size_t>(buffer_size))
    throw ERegistryException("Failed to get data for '" + name + "'");
  if (!data.bytes.empty()) std::memcpy(buffer, data.bytes.data(), data.bytes.size());
  return static_cast<int>(data.bytes.size());
}

void TRegistry::WriteInteger(const AnsiString& name, int value) {
  // Fixes the stored width at 32 bits, which ReadInteger checks for.
  const std::int32_t stored = value;
  PutData(name, REG_DWORD, &stored, sizeof stored);
}

void TRegistry::WriteBool(const AnsiString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteFloat(const AnsiString& name, double value) {
  PutData(name, REG_BINARY, &value, sizeof value);
}

void TRegistry::WriteString(const AnsiString& name, const AnsiString& value) {
  // The extra byte stores the terminating NUL: "abc" is written as 4 bytes.
  PutData(name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

void TRegistry::WriteBinaryData(const AnsiString& name, const void* buffer, int buffer_size) {
  // Tested before the cast below, which would turn a negative size into a huge DWORD.
  if (buffer_size < 0) throw ERegistryException("Failed to set data for '" + name + "'");
  PutData(name, REG_BINARY, buffer, static_cast<DWORD>(buffer_size));
}
