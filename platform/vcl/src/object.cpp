/*
 * Derives a readable class name from the object's dynamic type, falling back to the mangled name
 * when demangling fails.
 */
#include "vcl/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

AnsiString TObject::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  AnsiString name = status == 0 && demangled ? demangled.get() : mangled;
  // Drops the enclosing scopes, so a::B gives B.
  const auto scope = name.rfind("::");
  return scope == AnsiString::npos ? name : name.substr(scope + 2);
}
