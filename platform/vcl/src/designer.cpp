/*
 * Keeps one process-wide registry of palette pages with their component classes and of property
 * editors, filled by the Register functions and queried through the designer namespace. Pages and
 * classes stay in the order they were first registered, while editors are searched from the newest
 * back. ClearPalette empties both lists.
 */
#include "vcl/designer.h"

#include <algorithm>

#include "vcl/sysutils.h"

namespace {

struct Page {
  AnsiString name;
  std::vector<TComponentClass> classes;
};

struct Palette {
  std::vector<Page> pages;
  std::vector<TPropertyEditorEntry> editors;
};

// Built on first use, so registrations that run during static initialisation find it ready.
Palette& ThePalette() {
  static Palette palette;
  return palette;
}

bool SameText(const AnsiString& a, const AnsiString& b) { return LowerCase(a) == LowerCase(b); }

}  // namespace

// Being static, the editor has a lasting address, which RegisterPropertyEditor needs.
const TPropertyEditorClass& TClassProperty() {
  static const TPropertyEditorClass editor{"TClassProperty", [](TPersistent* value) { return GetPropList(value); }};
  return editor;
}

void RegisterComponents(const AnsiString& page, const std::vector<TComponentClass>& classes) {
  auto& pages = ThePalette().pages;
  auto found = std::find_if(pages.begin(), pages.end(), [&](const Page& p) { return p.name == page; });
  if (found == pages.end()) found = pages.insert(pages.end(), Page{page, {}});
  for (const TComponentClass& c : classes) {
    // Repeats are judged by name within this page only; the same class may also stand on another
    // page.
    const bool known = std::any_of(found->classes.begin(), found->classes.end(),
                                   [&](const TComponentClass& k) { return k.Name == c.Name; });
    if (!known) found->classes.push_back(c);
  }
}

// Only the address of `editor` is stored, so it must outlive the entry; a temporary would leave
// the pointer dangling.
void RegisterPropertyEditor(const AnsiString& propertyType, const AnsiString& componentClass,
                            const AnsiString& propertyName, const TPropertyEditorClass& editor) {
  ThePalette().editors.push_back(TPropertyEditorEntry{propertyType, componentClass, propertyName, &editor});
}

namespace designer {

std::vector<AnsiString> PalettePages() {
  std::vector<AnsiString> names;
  for (const Page& page : ThePalette().pages) names.push_back(page.name);
  return names;
}

std::vector<TComponentClass> PaletteComponents(const AnsiString& page) {
  for (const Page& p : ThePalette().pages)
    if (p.name == page) return p.classes;
  return {};
}

// A class on several pages yields the one registered first; an unknown class yields an empty name.
AnsiString PageOf(const AnsiString& componentClass) {
  for (const Page& page : ThePalette().pages)
    for (const TComponentClass& c : page.classes)
      if (c.Name == componentClass) return page.name;
  return {};
}

const std::vector<TPropertyEditorEntry>& PropertyEditors() { return ThePalette().editors; }

// An empty class or property name in an entry matches everything, but the type must match. The
// latest match wins, not the most specific: a general entry registered after one for a single
// property hides it.
const TPropertyEditorClass* FindPropertyEditor(const AnsiString& propertyType, const AnsiString& componentClass,
                                               const AnsiString& propertyName) {
  const auto& editors = ThePalette().editors;
  for (auto entry = editors.rbegin(); entry != editors.rend(); ++entry) {
    if (!SameText(entry->PropertyType, propertyType)) continue;
    if (!entry->ComponentClass.empty() && !SameText(entry->ComponentClass, componentClass)) continue;
    if (!entry->PropertyName.empty() && !SameText(entry->PropertyName, propertyName)) continue;
    return entry->Editor;
  }
  return nullptr;
}

void ClearPalette() {
  ThePalette().pages.clear();
  ThePalette().editors.clear();
}

}  // namespace designer
