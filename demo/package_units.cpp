/*
 * Runs the initialise and finalise entries of a fixed table of package units, tied to the lifetime
 * of one object: the constructor walks the table forwards, the destructor backwards. The table
 * alone sets both sequences, so moving a row changes that unit's place at start and at end.
 */
#include "package_units.h"

#include <package/units.h>

#include <iterator>

namespace pairdemo {
namespace {

using Entry = void (*)();

// Both entries are called without a null check, so each row must fill both.
struct UnitEntries {
  Entry initialize;
  Entry finalize;
};

namespace units = duopanel;

// In package order, without D3matrl, Triarray and Immfile.
constexpr UnitEntries kUsedUnits[] = {
    {units::Duopanel::Initialize, units::Duopanel::Finalize},
    {units::Sc_debug::Initialize, units::Sc_debug::Finalize},
    {units::Service3d::Initialize, units::Service3d::Finalize},
    {units::Object::Initialize, units::Object::Finalize},
    {units::Camera::Initialize, units::Camera::Finalize},
    {units::Xmodel::Initialize, units::Xmodel::Finalize},
    {units::Models::Initialize, units::Models::Finalize},
    {units::Objects::Initialize, units::Objects::Finalize},
    {units::Light::Initialize, units::Light::Finalize},
    {units::Sc_material::Initialize, units::Sc_material::Finalize},
    {units::Sc_tex::Initialize, units::Sc_tex::Finalize},
    {units::Sc_uvisual::Initialize, units::Sc_uvisual::Finalize},
    {units::Sc_rmscene::Initialize, units::Sc_rmscene::Finalize},
    {units::Wn_d3dutils::Initialize, units::Wn_d3dutils::Finalize},
    {units::Flipthread::Initialize, units::Flipthread::Finalize},
    {units::Properties::Initialize, units::Properties::Finalize},
    {units::Panorama::Initialize, units::Panorama::Finalize},
    {units::Panel3d::Initialize, units::Panel3d::Finalize},
};

}  // namespace

// main makes this object its first local, so the units are finalised only after RunWindow or
// RunSnapshot has returned.
PackageUnitsInUse::PackageUnitsInUse() {
  for (const UnitEntries& unit : kUsedUnits) unit.initialize();
}

PackageUnitsInUse::~PackageUnitsInUse() {
  // Panel3d, the last row, goes first and Duopanel last.
  for (auto unit = std::rbegin(kUsedUnits); unit != std::rend(kUsedUnits); ++unit) unit->finalize();
}

}  // namespace pairdemo
