/*
 * Describes the property classes to the published-property registry, giving for each a class name
 * and its properties with their accessors. One function per class builds the description, and
 * PublishPropertyClasses runs them all once. It is reached from two sides, the load-time constant
 * at the end and the constructors of the property objects, whichever comes first. The setters
 * named here are the ordinary ones, so a value written through a description takes the same path
 * as one set in code.
 */
#include <properties/published_classes.h>

#include <properties/d3_camera_prop.h>
#include <properties/d3_common_light.h>
#include <properties/d3_engine.h>
#include <properties/d3_fog.h>
#include <properties/d3_vector.h>

#include <vcl/published.h>

namespace {

void PublishVector() {
  // The setters report through OnChange, so an edited component of a camera vector reaches the
  // scene camera, while the light's Direction has no handler bound.
  RegisterPublishedClass({"TD3Vector",
                          "",
                          {PublishedFloat<TD3Vector>("x", &TD3Vector::x, &TD3Vector::SetX),
                           PublishedFloat<TD3Vector>("y", &TD3Vector::y, &TD3Vector::SetY),
                           PublishedFloat<TD3Vector>("z", &TD3Vector::z, &TD3Vector::SetZ)}});
}

void PublishFog() {
  RegisterPublishedClass({"TD3Fog",
                          "",
                          {PublishedBool<TD3Fog>("Enabled", &TD3Fog::Enabled, &TD3Fog::SetEnabled),
                           PublishedOrdinal<TD3Fog>("Color", "TColor", &TD3Fog::Color, &TD3Fog::SetColor),
                           PublishedFloat<TD3Fog>("Front", &TD3Fog::Front, &TD3Fog::SetFront),
                           PublishedFloat<TD3Fog>("Back", &TD3Fog::Back, &TD3Fog::SetBack)}});
}

void PublishCommonLight() {
  // Direction has no writer of its own in the stream: its components are
  // read into the light's vector, which reaches the light at the next
  // SetDirection or Refresh.
  RegisterPublishedClass(
      {"TD3CommonLight",
       "",
       {PublishedOrdinal<TD3CommonLight>("Ambient", "TColor", &TD3CommonLight::Ambient, &TD3CommonLight::SetAmbient),
        PublishedOrdinal<TD3CommonLight>("Directional", "TColor", &TD3CommonLight::Directional,
                                         &TD3CommonLight::SetDirectional),
        PublishedObject<TD3CommonLight>("Direction", "TD3Vector", &TD3CommonLight::Direction)}});
}

void PublishCameraProp() {
  using C = TD3CameraProp;
  // The five vectors have getters only, as they are owned by the object and edited in place; their
  // OnChange carries each component change to the camera. The detail table is not published.
  RegisterPublishedClass({"TD3CameraProp",
                          "",
                          {PublishedObject<C>("Position", "TD3Vector", &C::Position),
                           PublishedObject<C>("Velocity", "TD3Vector", &C::Velocity),
                           PublishedObject<C>("Rotation", "TD3Vector", &C::Rotation),
                           PublishedObject<C>("Direction", "TD3Vector", &C::Direction),
                           PublishedObject<C>("Up", "TD3Vector", &C::Up),
                           PublishedFloat<C>("Lens", &C::Lens, &C::SetLens),
                           PublishedFloat<C>("Front", &C::Front, &C::SetFront),
                           PublishedFloat<C>("Back", &C::Back, &C::SetBack),
                           PublishedBool<C>("ShowSky", &C::GetShowSky, &C::SetShowSky),
                           PublishedBool<C>("ShowGround", &C::GetShowGround, &C::SetShowGround),
                           PublishedBool<C>("DetailEnabled", &C::GetDetailEnabled, &C::SetDetailEnabled)}});
}

void PublishEngine() {
  using E = TD3Engine;
  // Active and the stereo switch are not published, so a host sets them in code. The enumerator
  // names follow the order of the enum values, such as flPoint 0 to flShaded 3.
  RegisterPublishedClass(
      {"TD3Engine",
       "",
       {PublishedBool<E>("Enabled", &E::Enabled, &E::SetEnabled),
        PublishedEnum<E>("Driver", "DRV", {"drSoft", "drHard"}, &E::Driver, &E::SetDriver),
        PublishedEnum<E>("Fill", "FILL", {"flPoint", "flWireFrame", "flFlat", "flShaded"}, &E::Fill, &E::SetFill),
        PublishedBool<E>("Dither", &E::GetDither, &E::SetDither),
        PublishedEnum<E>("TextureFiltering", "_D3DRMTEXTUREQUALITY",
                         {"D3DRMTEXTURE_NEAREST", "D3DRMTEXTURE_LINEAR", "D3DRMTEXTURE_MIPNEAREST",
                          "D3DRMTEXTURE_MIPLINEAR", "D3DRMTEXTURE_LINEARMIPNEAREST", "D3DRMTEXTURE_LINEARMIPLINEAR"},
                         &E::GetTextureFiltering, &E::SetTextureFiltering)}});
}

}  // namespace

void PublishPropertyClasses() {
  // The static's initialiser runs once, even with concurrent first calls. The functions in it must
  // not create a property object, because its constructor would call back here while the
  // initialisation is still running, which the language leaves undefined.
  static const bool published = [] {
    PublishVector();
    PublishFog();
    PublishCommonLight();
    PublishCameraProp();
    PublishEngine();
    return true;
  }();
  (void)published;
}

namespace {

// A designer reads the descriptions before any object exists: they are
// there as soon as the library is loaded.
const bool kPublishedAtLoad = (PublishPropertyClasses(), true);

}  // namespace
