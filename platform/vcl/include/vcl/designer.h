// The designer palette: what a package offers a form designer.
//
// A package's Register puts its component classes on named pages of the
// palette (RegisterComponents) and names the property editors its
// properties are edited with (RegisterPropertyEditor). A designer tool, or
// a test, reads the palette back: its pages in the order they were first
// used, the classes on each page, and the editor for a property of a given
// type on a given component class.
//
// Editors are matched as the framework's designer matches them: the latest
// registration that fits wins; a registration with no component class fits
// every class, one with an empty property name fits every property of its
// type. TClassProperty, the editor for object-valued properties, shows the
// published properties of the object a property names as its
// sub-properties (published.h).
//
// The palette is filled and read on the main thread; it takes no lock.
#pragma once

#include <functional>
#include <vector>

#include "vcl/ansi_string.h"
#include "vcl/published.h"

class TComponent;

// A component class as the palette holds it: its name and how a designer
// makes an instance (owned by `owner`).
struct TComponentClass {
  AnsiString Name;
  std::function<TComponent*(TComponent* owner)> Create;
};

template <class C>
TComponentClass ComponentClassOf(AnsiString name) {
  return TComponentClass{std::move(name), [](TComponent* owner) -> TComponent* { return new C(owner); }};
}

// A property editor class: its name, and the sub-properties it shows for a
// property's value (none for an editor that edits the value as a whole).
struct TPropertyEditorClass {
  AnsiString Name;
  std::function<std::vector<const TPropInfo*>(TPersistent* value)> SubProperties;
};

// The framework's editor for object-valued properties.
const TPropertyEditorClass& TClassProperty();

struct TPropertyEditorEntry {
  AnsiString PropertyType;    // a property's TypeName
  AnsiString ComponentClass;  // empty: any component class
  AnsiString PropertyName;    // empty: any property of that type
  const TPropertyEditorClass* Editor = nullptr;
};

// Puts `classes` on the palette page `page`, after those already there. A
// class already on the page stays where it is.
void RegisterComponents(const AnsiString& page, const std::vector<TComponentClass>& classes);
// `componentClass` may be empty (any class), and so may `propertyName`.
void RegisterPropertyEditor(const AnsiString& propertyType, const AnsiString& componentClass,
                            const AnsiString& propertyName, const TPropertyEditorClass& editor);

namespace designer {

std::vector<AnsiString> PalettePages();
// The classes on `page`, in order; empty for a page that does not exist.
std::vector<TComponentClass> PaletteComponents(const AnsiString& page);
// The page a class is on, or empty.
AnsiString PageOf(const AnsiString& componentClass);
const std::vector<TPropertyEditorEntry>& PropertyEditors();
// The editor for a property of type `propertyType` named `propertyName` on
// `componentClass`, or null when none was registered for it.
const TPropertyEditorClass* FindPropertyEditor(const AnsiString& propertyType, const AnsiString& componentClass,
                                               const AnsiString& propertyName);
// Empties the palette (a designer unloading its packages; tests).
void ClearPalette();

}  // namespace designer
