// duopanel-palette: loads the package as a form designer does (its unit
// initialisations, then Register) and prints the designer palette:
//
//   Package "3D Controls"
//   Page "Samples": TStereoControl
//   Editor TClassProperty for TD3Fog (any component, any property)
//     Enabled: Boolean
//     ...
#include <package/package.h>
#include <package/registration.h>

#include <vcl/designer.h>
#include <vcl/published.h>

#include <iostream>
#include <string>

namespace {

void PrintSubProperties(const AnsiString& type) {
  // A class's own properties; the package's property objects have no
  // published parents.
  for (const TPublishedClass* c = FindPublishedClass(type); c != nullptr;
       c = c->ParentName.empty() ? nullptr : FindPublishedClass(c->ParentName))
    for (const TPropInfo& property : c->Properties)
      std::cout << "    " << property.Name << ": " << property.TypeName << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::cerr << "usage: " << argv[0] << "\n(prints the palette the package registers; it takes no arguments)\n";
    return std::string(argv[1]) == "--help" ? 0 : 2;
  }
  duopanel::Initialize();
  duopanel::Panel3d::Register();
  std::cout << "Package \"" << duopanel::PackageDescription() << "\"\n";
  for (const AnsiString& page : designer::PalettePages()) {
    std::cout << "Page \"" << page << "\":";
    for (const TComponentClass& component : designer::PaletteComponents(page)) std::cout << " " << component.Name;
    std::cout << "\n";
  }
  for (const TPropertyEditorEntry& entry : designer::PropertyEditors()) {
    std::cout << "Editor " << entry.Editor->Name << " for " << entry.PropertyType << " ("
              << (entry.ComponentClass.empty() ? "any component" : entry.ComponentClass) << ", "
              << (entry.PropertyName.empty() ? "any property" : entry.PropertyName) << ")\n";
    if (entry.Editor->SubProperties) PrintSubProperties(entry.PropertyType);
  }
  duopanel::Finalize();
  return 0;
}
