/*
 * Keeps a user count for each unit in one table and runs a unit's bodies only when that count
 * leaves zero or returns to it. Each exported entry finds its unit by name, then passes it to
 * Enter or Leave. The table's order is also the order PackageUnits reports.
 */
#include <package/units.h>

#include <glasses/driver_link.h>
#include <glasses/glasses.h>

#include <cassert>
#include <cstring>

namespace duopanel {
namespace {

// A unit's user count and the bodies its first initialisation and last
// finalisation run (either may be null).
struct Unit {
  const char* name;
  void (*initialization)();
  void (*finalization)();
  int users = 0;
};

void InitializeProperties() { TGlasses::ConfigRegPath = glasses::kVireoConfigKey; }
// The temporary takes over the key's text and drops it at the end of the statement, leaving the
// path empty.
void FinalizeProperties() { AnsiString().swap(TGlasses::ConfigRegPath); }

// In package order.
Unit gUnits[] = {
    {"Duopanel", nullptr, nullptr},    {"Sc_debug", nullptr, nullptr},
    {"Service3d", nullptr, nullptr},   {"Object", nullptr, nullptr},
    {"Camera", nullptr, nullptr},      {"Xmodel", nullptr, nullptr},
    {"Models", nullptr, nullptr},      {"Objects", nullptr, nullptr},
    {"Light", nullptr, nullptr},       {"Sc_material", nullptr, nullptr},
    {"Sc_tex", nullptr, nullptr},      {"Sc_uvisual", nullptr, nullptr},
    {"Sc_rmscene", nullptr, nullptr},  {"Wn_d3dutils", nullptr, nullptr},
    {"Flipthread", nullptr, nullptr},  {"Properties", InitializeProperties, FinalizeProperties},
    {"Panorama", nullptr, nullptr},    {"Panel3d", nullptr, nullptr},
    {"D3matrl", nullptr, nullptr},     {"Triarray", nullptr, nullptr},
    {"Immfile", nullptr, nullptr},
};

// Matches the exact, case-sensitive text, so an entry's macro argument must be spelled as in
// gUnits.
Unit& Named(const char* name) {
  for (Unit& unit : gUnits)
    if (std::strcmp(unit.name, name) == 0) return unit;
  assert(!"an entry names no unit of the package");
  return gUnits[0];
}

void Enter(Unit& unit) {
  // Tests the count before the increment: going 0, 1, 2, only the first call runs the body.
  if (unit.users++ == 0 && unit.initialization != nullptr) unit.initialization();
}

void Leave(Unit& unit) {
  if (unit.users == 0) return;  // finalised more often than initialised
  // Tests the count after the decrement: from 2, the first call only counts and the second runs
  // the body.
  if (--unit.users == 0 && unit.finalization != nullptr) unit.finalization();
  assert(unit.users >= 0);
}

}  // namespace

// The argument serves twice, as the namespace and, through #unit, as the string Named looks up.
#define DUOPANEL_UNIT_ENTRIES(unit)                \
  namespace unit {                                 \
  void Initialize() { Enter(Named(#unit)); }       \
  void Finalize() { Leave(Named(#unit)); }         \
  }

DUOPANEL_UNIT_ENTRIES(Duopanel)
DUOPANEL_UNIT_ENTRIES(Sc_debug)
DUOPANEL_UNIT_ENTRIES(Service3d)
DUOPANEL_UNIT_ENTRIES(Object)
DUOPANEL_UNIT_ENTRIES(Camera)
DUOPANEL_UNIT_ENTRIES(Xmodel)
DUOPANEL_UNIT_ENTRIES(Models)
DUOPANEL_UNIT_ENTRIES(Objects)
DUOPANEL_UNIT_ENTRIES(Light)
DUOPANEL_UNIT_ENTRIES(Sc_material)
DUOPANEL_UNIT_ENTRIES(Sc_tex)
DUOPANEL_UNIT_ENTRIES(Sc_uvisual)
DUOPANEL_UNIT_ENTRIES(Sc_rmscene)
DUOPANEL_UNIT_ENTRIES(Wn_d3dutils)
DUOPANEL_UNIT_ENTRIES(Flipthread)
DUOPANEL_UNIT_ENTRIES(Properties)
DUOPANEL_UNIT_ENTRIES(Panorama)
DUOPANEL_UNIT_ENTRIES(Panel3d)
DUOPANEL_UNIT_ENTRIES(D3matrl)
DUOPANEL_UNIT_ENTRIES(Triarray)
DUOPANEL_UNIT_ENTRIES(Immfile)

#undef DUOPANEL_UNIT_ENTRIES

const std::vector<std::string>& PackageUnits() {
  // Built on the first call; later calls return the same list.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const Unit& unit : gUnits) list.emplace_back(unit.name);
    return list;
  }();
  return names;
}

int UnitUsers(const std::string& unit) {
  for (const Unit& u : gUnits)
    if (unit == u.name) return u.users;
  // Distinct from 0, which a known unit without users gives.
  return -1;
}

}  // namespace duopanel
