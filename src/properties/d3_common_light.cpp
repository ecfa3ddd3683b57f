/*
 * Keeps two light colours and a direction and pushes them to the control's lights. The setters do
 * all the pushing; construction, Refresh and Assign just run them. Each setter looks its light up
 * through the control at call time, and without that light it only records.
 */
#include <properties/d3_common_light.h>
#include <properties/published_classes.h>

#include <control/stereo_control.h>
#include <objects/d3_light.h>

namespace {

TD3Light* AmbientOf(TStereoControl* control) { return control != nullptr ? control->AmbientLight : nullptr; }

TD3Light* DirectionalOf(TStereoControl* control) {
  return control != nullptr ? control->DirectionalLight : nullptr;
}

}  // namespace

TD3CommonLight::TD3CommonLight(TStereoControl* control)
    : FDirection(new TD3Vector(-1, -1, 1)), FControl(control) {
  PublishPropertyClasses();
  // Needs FDirection and FControl already initialised, as SetDirection reads both.
  Refresh();
}

TD3CommonLight::~TD3CommonLight() { delete FDirection; }

void TD3CommonLight::SetAmbient(TColor color) {
  FAmbient = color;
  if (TD3Light* light = AmbientOf(FControl)) light->SetColor(color);
}

void TD3CommonLight::SetDirectional(TColor color) {
  FDirectional = color;
  if (TD3Light* light = DirectionalOf(FControl)) light->SetColor(color);
}

void TD3CommonLight::SetDirection(TD3Vector* direction) {
  if (direction == nullptr) return;
  // Given its own vector, SetVector rewrites the same values.
  FDirection->SetVector(direction->Vector());
  if (TD3Light* light = DirectionalOf(FControl)) light->SetDirection(FDirection->Vector());
}

void TD3CommonLight::Refresh() {
  SetAmbient(FAmbient);
  SetDirectional(FDirectional);
  SetDirection(FDirection);
}

// Copies values through the setters, so this object's own lights change; the source's control and
// vector pointer are not taken over.
void TD3CommonLight::Assign(TPersistent* source) {
  if (auto* light = dynamic_cast<TD3CommonLight*>(source)) {
    SetAmbient(light->Ambient());
    SetDirectional(light->Directional());
    SetDirection(light->Direction());
    return;
  }
  TPersistent::Assign(source);
}
