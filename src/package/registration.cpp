/*
 * Tells a form designer about the stereo control and ties one class-property editor to three
 * property types by type name.
 */
#include <package/registration.h>

#include <control/stereo_control.h>

#include <vcl/designer.h>

namespace duopanel::Panel3d {

void Register() {
  RegisterComponents("Samples", {ComponentClassOf<TStereoControl>("TStereoControl")});
  for (const char* type : {"TD3Fog", "TD3Engine", "TD3CommonLight"})
    RegisterPropertyEditor(type, "", "", TClassProperty());
}

}  // namespace duopanel::Panel3d
