// The folders and value files of keys on disk: walking to a key, reading its
// values, and replacing them atomically under the tree lock.
#pragma once

#include "value_file.h"

#include <win32/registry.h>
#include <win32/unique_fd.h>

#include <string>
#include <vector>

namespace win32::registry {

// An open key: its folder and the rights it was opened with.
struct OpenKey {
  UniqueFd folder;
  REGSAM access = 0;
  std::string path;  // the folder's path, for messages

  bool Allows(REGSAM rights) const { return (access & rights) == rights; }
};

// The exclusive lock of the whole tree (flock on "<root>/.lock"). Every
// change holds it from reading the old state to renaming the new file into
// place; readers need no lock because a value file is only ever replaced
// whole.
class TreeLock {
 public:
  // `status` is ERROR_SUCCESS once the lock is held.
  explicit TreeLock(LONG& status);

 private:
  UniqueFd file_;  // closing it releases the lock
};

// ERROR_KEY_DELETED when the folder has been removed since it was opened.
LONG CheckNotDeleted(const OpenKey& key);

// Opens the key `folders` below `parent`, creating missing folders when
// `create` is set (then `created` tells whether the last one was new).
LONG OpenSubKey(const OpenKey& parent, const std::vector<std::string>& folders, bool create,
                OpenKey& result, bool* created);

// The key's values; a missing value file is a key without values. A file
// that does not parse is reported and gives ERROR_REGISTRY_CORRUPT.
LONG ReadValues(const OpenKey& key, ValueList& values);

// Replaces the key's value file. The caller holds the TreeLock.
LONG WriteValues(const OpenKey& key, const ValueList& values);

// Removes the subkey `name` of `parent` with its values; refused
// (ERROR_ACCESS_DENIED) while it has subkeys or holds files that are not the
// registry's. The caller holds the TreeLock.
LONG DeleteSubKey(const OpenKey& parent, const std::string& name);

}  // namespace win32::registry
