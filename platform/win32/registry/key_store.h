// The folders and value files of keys on disk: walking to a key, reading its
// values, and replacing them atomically under the tree lock.
#pragma once

#include "value_file.h"

#include <win32/registry.h>
#include <win32/unique_fd.h>

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace win32::registry {

// Which version of a value file was read: every change renames a new file
// into place, so a file with the same identity holds the same values.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modifiedNs = 0;
  long long changedNs = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The values last read through one open key, so that reading twenty values
// of an unchanged key parses its file once instead of twenty times.
struct ValueCache {
  std::mutex mutex;
  FileIdentity identity;
  std::shared_ptr<const ValueList> values;  // null until a file was read
};

// An open key: its folder and the rights it was opened with.
struct OpenKey {
  UniqueFd folder;
  REGSAM access = 0;
  std::string path;  // the folder's path, for messages
  std::shared_ptr<ValueCache> cache = std::make_shared<ValueCache>();

  bool Allows(REGSAM rights) const { return (access & rights) == rights; }
};

// The exclusive lock of the whole tree (flock on "<root>/.lock"). Every
// change holds it from reading the old state to renaming the new file into
// place; readers need no lock because a value file is only ever replaced
// whole. The wait for a lock that another process holds is bounded
// ($DUOPANEL_REGISTRY_LOCK_MS, 3000 by default): after it the change is
// given up with ERROR_LOCK_VIOLATION, reported, and nothing is written.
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
// that does not parse, or is not a regular file (a FIFO, a device: opened
// without blocking and never read), is reported and gives
// ERROR_REGISTRY_CORRUPT. An unchanged file is parsed once per open key.
LONG ReadValues(const OpenKey& key, std::shared_ptr<const ValueList>& values);

// Replaces the key's value file. The caller holds the TreeLock.
LONG WriteValues(const OpenKey& key, const ValueList& values);

// Removes the subkey `name` of `parent` with its values; refused
// (ERROR_ACCESS_DENIED) while it has subkeys or holds files that are not the
// registry's. The caller holds the TreeLock.
LONG DeleteSubKey(const OpenKey& parent, const std::string& name);

}  // namespace win32::registry
