// The units of the package `duopanel`, in package order, with the
// initialisation and finalisation entries each unit exports.
//
// A host calls the entries of every unit it uses (the package's own load and
// unload call them all, see package.h). Each unit counts its users: its
// initialisation body runs when the first user initialises it, its
// finalisation body when the last user finalises it; entries called in
// between only count. A Finalize without a matching Initialize does
// nothing.
//
// Of these units only Properties has bodies: initialisation gives the
// glasses link its default registry key (TGlasses::ConfigRegPath),
// finalisation lets that string go.
//
// The entries run on the main thread, like the framework; they take no lock.
#pragma once

#include <string>
#include <vector>

namespace duopanel {

namespace Duopanel { void Initialize(); void Finalize(); }
namespace Sc_debug { void Initialize(); void Finalize(); }
namespace Service3d { void Initialize(); void Finalize(); }
namespace Object { void Initialize(); void Finalize(); }
namespace Camera { void Initialize(); void Finalize(); }
namespace Xmodel { void Initialize(); void Finalize(); }
namespace Models { void Initialize(); void Finalize(); }
namespace Objects { void Initialize(); void Finalize(); }
namespace Light { void Initialize(); void Finalize(); }
namespace Sc_material { void Initialize(); void Finalize(); }
namespace Sc_tex { void Initialize(); void Finalize(); }
namespace Sc_uvisual { void Initialize(); void Finalize(); }
namespace Sc_rmscene { void Initialize(); void Finalize(); }
namespace Wn_d3dutils { void Initialize(); void Finalize(); }
namespace Flipthread { void Initialize(); void Finalize(); }
namespace Properties { void Initialize(); void Finalize(); }
namespace Panorama { void Initialize(); void Finalize(); }
namespace Panel3d { void Initialize(); void Finalize(); }
namespace D3matrl { void Initialize(); void Finalize(); }
namespace Triarray { void Initialize(); void Finalize(); }
namespace Immfile { void Initialize(); void Finalize(); }

// The package information: the units' names in package order.
const std::vector<std::string>& PackageUnits();

// How many users a unit has now (initialisations not yet finalised); -1 for
// a name that is no unit of the package.
int UnitUsers(const std::string& unit);

}  // namespace duopanel
