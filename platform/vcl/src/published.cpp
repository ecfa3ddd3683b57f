/*
 * Keeps a registry of published classes by name and uses it to list or find the properties of a
 * live object. The lookup starts from the object's ClassName and follows the registered parent
 * names. Class names must match exactly, property names in any case.
 */
#include "vcl/published.h"

#include <map>

#include "vcl/exceptions.h"
#include "vcl/sysutils.h"

namespace {

std::map<AnsiString, TPublishedClass>& Classes() {
  static std::map<AnsiString, TPublishedClass> classes;
  return classes;
}

}  // namespace

namespace published_detail {

void WrongClass(TPersistent* object) {
  throw EConvertError("The property does not belong to " + (object != nullptr ? object->ClassName() : AnsiString("nil")));
}

}  // namespace published_detail

// Registering a name again replaces its entry, so property pointers obtained earlier must not be
// used afterwards.
void RegisterPublishedClass(TPublishedClass info) {
  AnsiString name = info.Name;
  Classes()[name] = std::move(info);
}

const TPublishedClass* FindPublishedClass(const AnsiString& className) {
  const auto found = Classes().find(className);
  return found == Classes().end() ? nullptr : &found->second;
}

std::vector<const TPropInfo*> GetPropList(TPersistent* object) {
  if (object == nullptr) return {};
  // The class and its parents, youngest first; a parent chain that loops
  // back on itself ends at the repeat.
  std::vector<const TPublishedClass*> chain;
  // An unregistered class ends the walk, so an object whose own class is unknown gets an empty
  // list even if its parent is registered.
  for (const TPublishedClass* c = FindPublishedClass(object->ClassName()); c != nullptr;
       c = c->ParentName.empty() ? nullptr : FindPublishedClass(c->ParentName)) {
    bool seen = false;
    for (const TPublishedClass* earlier : chain) seen = seen || earlier == c;
    if (seen) break;
    chain.push_back(c);
  }
  std::vector<const TPropInfo*> list;
  // Reversed so that inherited properties come before the class's own.
  for (auto c = chain.rbegin(); c != chain.rend(); ++c)
    for (const TPropInfo& property : (*c)->Properties) list.push_back(&property);
  return list;
}

const TPropInfo* GetPropInfo(TPersistent* object, const AnsiString& name) {
  for (const TPropInfo* property : GetPropList(object))
    if (LowerCase(property->Name) == LowerCase(name)) return property;
  return nullptr;
}
