// The driver's configuration: its registry key, every value of it, and the
// defaults a first start writes.
#pragma once

#include "identity.h"

#include <vcl/ansi_string.h>
#include <vcl/registry.h>

namespace vireo {

// The key of the driver `identity` names, open for reading and writing.
// Opening it creates the key and every value that is missing, with its
// default (the glasses model is the identity's), and checks that each
// value present has its proper type; it raises ERegistryException with a
// message saying what is wrong otherwise (a value of another type, a value
// file that does not parse), and then writes nothing.
class Configuration {
 public:
  explicit Configuration(const Identity& identity);

  int Integer(const char* name);
  bool Flag(const char* name);
  void SetInteger(const char* name, int value);
  void SetFlag(const char* name, bool value);

 private:
  void CheckOrCreateValues(const Identity& identity);
  bool ValueExists(const char* name);

  const char* path_;  // for the messages
  TRegistry registry_;
};

}  // namespace vireo
