// TRegistry: reading and writing registry values by name and type.
//
// A TRegistry has at most one current key, opened below its RootKey
// (HKEY_CURRENT_USER unless changed). Key names given to OpenKey are relative
// to the current key when one is open, and to RootKey when they start with
// '\' or no key is open.
//
// The typed readers raise ERegistryException when the value is missing, when
// it has another type or size than the reader wants, or when no key is open;
// they never return a made-up default. The writers raise it when the value
// cannot be written (a key opened read-only, a corrupt key). The key
// operations (OpenKey, KeyExists, DeleteValue, ...) answer false instead.
//
// Types: integers and booleans are REG_DWORD, strings REG_SZ (REG_EXPAND_SZ
// is read as it is stored), floats the 8 bytes of a double as REG_BINARY.
#pragma once

#include "vcl/ansi_string.h"
#include "vcl/exceptions.h"
#include "vcl/object.h"

#include <win32/registry.h>

class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

class TRegistry : public TObject {
 public:
  TRegistry();
  explicit TRegistry(unsigned access);
  ~TRegistry() override;

  // Changing the root closes the current key.
  HKEY RootKey() const { return root_key_; }
  void SetRootKey(HKEY root);

  // The rights keys are opened with (KEY_ALL_ACCESS unless changed); a key
  // already open keeps the rights it was opened with.
  unsigned Access() const { return access_; }
  void SetAccess(unsigned access) { access_ = access; }

  // The open key (null when none) and its path below RootKey.
  HKEY CurrentKey() const { return current_key_; }
  const AnsiString& CurrentPath() const { return current_path_; }

  // Makes `key` the current key, creating it when `can_create` is set. On
  // failure the current key stays as it was.
  bool OpenKey(const AnsiString& key, bool can_create);
  // Opens an existing key for reading only.
  bool OpenKeyReadOnly(const AnsiString& key);
  void CloseKey();
  bool KeyExists(const AnsiString& key);
  bool DeleteKey(const AnsiString& key);

  bool ValueExists(const AnsiString& name);
  // The value's size in bytes, or -1 when it does not exist.
  int GetDataSize(const AnsiString& name);
  bool DeleteValue(const AnsiString& name);

  int ReadInteger(const AnsiString& name);
  bool ReadBool(const AnsiString& name);  // a non-zero integer is true
  double ReadFloat(const AnsiString& name);
  AnsiString ReadString(const AnsiString& name);
  // Copies a binary value into `buffer` and returns its size; raises when the
  // value does not fit in `buffer_size` bytes.
  int ReadBinaryData(const AnsiString& name, void* buffer, int buffer_size);

  void WriteInteger(const AnsiString& name, int value);
  void WriteBool(const AnsiString& name, bool value);
  void WriteFloat(const AnsiString& name, double value);
  void WriteString(const AnsiString& name, const AnsiString& value);
  void WriteBinaryData(const AnsiString& name, const void* buffer, int buffer_size);

 private:
  struct Data;
  // Reads a whole value; raises when it cannot be read.
  Data GetData(const AnsiString& name);
  void PutData(const AnsiString& name, DWORD type, const void* data, DWORD size);
  bool OpenKeyWith(const AnsiString& key, bool can_create, REGSAM access);
  // The key a name is relative to, with its leading '\' removed.
  HKEY BaseKeyFor(AnsiString& key) const;

  HKEY root_key_ = HKEY_CURRENT_USER;
  unsigned access_ = KEY_ALL_ACCESS;
  HKEY current_key_ = nullptr;
  AnsiString current_path_;
};
