// The package's main unit. It has no content of its own beyond the
// package's description and its load and unload: the classes come from
// the subsystem libraries, which the build links into the package whole.
#include <package/package.h>
#include <package/package_module.h>
#include <package/units.h>

namespace duopanel {
namespace {

// Hosts find the package's module and resources as soon as it is loaded.
const bool moduleRegistered = (PackageModule(), true);

using Entry = void (*)();

struct UnitEntries {
  Entry initialize;
  Entry finalize;
};

// In package order (units.h).
constexpr UnitEntries kUnits[] = {
    {Duopanel::Initialize, Duopanel::Finalize},       {Sc_debug::Initialize, Sc_debug::Finalize},
    {Service3d::Initialize, Service3d::Finalize},     {Object::Initialize, Object::Finalize},
    {Camera::Initialize, Camera::Finalize},           {Xmodel::Initialize, Xmodel::Finalize},
    {Models::Initialize, Models::Finalize},           {Objects::Initialize, Objects::Finalize},
    {Light::Initialize, Light::Finalize},             {Sc_material::Initialize, Sc_material::Finalize},
    {Sc_tex::Initialize, Sc_tex::Finalize},           {Sc_uvisual::Initialize, Sc_uvisual::Finalize},
    {Sc_rmscene::Initialize, Sc_rmscene::Finalize},   {Wn_d3dutils::Initialize, Wn_d3dutils::Finalize},
    {Flipthread::Initialize, Flipthread::Finalize},   {Properties::Initialize, Properties::Finalize},
    {Panorama::Initialize, Panorama::Finalize},       {Panel3d::Initialize, Panel3d::Finalize},
    {D3matrl::Initialize, D3matrl::Finalize},         {Triarray::Initialize, Triarray::Finalize},
    {Immfile::Initialize, Immfile::Finalize},
};

}  // namespace

const char* PackageDescription() { return "3D Controls"; }

void Initialize() {
  for (const UnitEntries& unit : kUnits) unit.initialize();
}

void Finalize() {
  for (auto unit = std::rbegin(kUnits); unit != std::rend(kUnits); ++unit) unit->finalize();
}

}  // namespace duopanel
