// Published properties: what a persistent class tells about the properties
// it publishes, so that a designer can list and edit them and a form writer
// can stream them (property_stream.h).
//
// C++ has no published section, so each class describes its own properties
// once, named by its ClassName and its parent's (RegisterPublishedClass);
// the published properties of an object are those of its class's parents,
// oldest first, followed by its class's own. A property reads and writes the
// object through the class's reader and writer, so writing one applies it
// exactly as calling the writer does.
//
// Kinds: ordinal values (integers, colours) are tkInteger; enumerations and
// Boolean are tkEnumeration with their names by value from 0; 32-bit floats
// are tkFloat; an object-valued property (tkClass) names an object the
// owner keeps, whose own published properties are its sub-properties.
//
// The registry is filled while a library starts (from static initialisers
// or a unit's initialisation) and read afterwards; it takes no lock.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "vcl/ansi_string.h"
#include "vcl/persistent.h"

enum TTypeKind { tkInteger, tkEnumeration, tkFloat, tkClass };

struct TPropInfo {
  AnsiString Name;
  AnsiString TypeName;  // "Integer", "TColor", "Boolean", "Single", an enumeration's or a class's name
  TTypeKind Kind = tkInteger;
  std::vector<AnsiString> EnumNames;  // tkEnumeration: the name of each value from 0

  // tkInteger and tkEnumeration.
  std::function<long long(TPersistent*)> GetOrd;
  std::function<void(TPersistent*, long long)> SetOrd;
  // tkFloat.
  std::function<double(TPersistent*)> GetFloat;
  std::function<void(TPersistent*, double)> SetFloat;
  // tkClass: the object the property names (may be null).
  std::function<TPersistent*(TPersistent*)> GetObject;
};

struct TPublishedClass {
  AnsiString Name;
  AnsiString ParentName;  // empty for a class whose parents publish nothing
  std::vector<TPropInfo> Properties;
};

// Registers (or replaces) the description of class `info.Name`.
void RegisterPublishedClass(TPublishedClass info);
// The description of a class by name, or null.
const TPublishedClass* FindPublishedClass(const AnsiString& className);
// The published properties of `object`'s class with its parents', in order.
// Empty for a class that registered nothing (or a null object).
std::vector<const TPropInfo*> GetPropList(TPersistent* object);
const TPropInfo* GetPropInfo(TPersistent* object, const AnsiString& name);

// ---- Describing a property from a class's reader and writer -----------------
//
//   PublishedFloat<TD3Fog>("Front", &TD3Fog::Front, &TD3Fog::SetFront)
//
// The reader may be const or not; the writer takes the value.

namespace published_detail {
// A property describes one class: used on an object of another, it raises
// EConvertError instead of reaching into the wrong object.
[[noreturn]] void WrongClass(TPersistent* object);
template <class C>
C* As(TPersistent* object) {
  C* typed = dynamic_cast<C*>(object);
  if (typed == nullptr) WrongClass(object);
  return typed;
}
}  // namespace published_detail

template <class C, class Get, class Set>
TPropInfo PublishedOrdinal(AnsiString name, AnsiString typeName, Get get, Set set) {
  TPropInfo info;
  info.Name = std::move(name);
  info.TypeName = std::move(typeName);
  info.Kind = tkInteger;
  info.GetOrd = [get](TPersistent* o) {
    return static_cast<long long>(std::invoke(get, published_detail::As<C>(o)));
  };
  info.SetOrd = [set](TPersistent* o, long long v) {
    using Value = std::remove_cvref_t<decltype(std::invoke(get, published_detail::As<C>(o)))>;
    std::invoke(set, published_detail::As<C>(o), static_cast<Value>(v));
  };
  return info;
}

template <class C, class Get, class Set>
TPropInfo PublishedEnum(AnsiString name, AnsiString typeName, std::vector<AnsiString> names, Get get, Set set) {
  TPropInfo info = PublishedOrdinal<C>(std::move(name), std::move(typeName), get, set);
  info.Kind = tkEnumeration;
  info.EnumNames = std::move(names);
  return info;
}

template <class C, class Get, class Set>
TPropInfo PublishedBool(AnsiString name, Get get, Set set) {
  return PublishedEnum<C>(std::move(name), "Boolean", {"False", "True"}, get, set);
}

template <class C, class Get, class Set>
TPropInfo PublishedFloat(AnsiString name, Get get, Set set) {
  TPropInfo info;
  info.Name = std::move(name);
  info.TypeName = "Single";
  info.Kind = tkFloat;
  info.GetFloat = [get](TPersistent* o) { return static_cast<double>(std::invoke(get, published_detail::As<C>(o))); };
  info.SetFloat = [set](TPersistent* o, double v) { std::invoke(set, published_detail::As<C>(o), static_cast<float>(v)); };
  return info;
}

template <class C, class Get>
TPropInfo PublishedObject(AnsiString name, AnsiString typeName, Get get) {
  TPropInfo info;
  info.Name = std::move(name);
  info.TypeName = std::move(typeName);
  info.Kind = tkClass;
  info.GetObject = [get](TPersistent* o) -> TPersistent* { return std::invoke(get, published_detail::As<C>(o)); };
  return info;
}
