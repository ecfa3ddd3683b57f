// Registration of the package with a form designer (unit Panel3d).
//
// Register puts TStereoControl on the palette page "Samples" and names the
// framework's class-property editor (TClassProperty) for every property of
// type TD3Fog, TD3Engine or TD3CommonLight, on any component and under any
// name, so a designer shows them as expandable sub-properties. The camera
// property object and vectors get no editor of their own. See
// vcl/designer.h for the palette a designer reads.
#pragma once

namespace duopanel::Panel3d {

void Register();

}  // namespace duopanel::Panel3d
