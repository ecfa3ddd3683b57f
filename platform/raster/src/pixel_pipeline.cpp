#include "pixel_pipeline.h"

namespace raster::detail {

bool PixelPipeline::HasWideSimd() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
#else
  return false;
#endif
}

void PixelPipeline::Configure(const Setup& setup) {
  const RenderStates& states = *setup.states;
  context_.color = *setup.color;
  const bool depth = setup.depth != nullptr && states.depthTest;
  if (depth) context_.depth = *setup.depth;
  drawsNothing_ = depth && states.depthFunc == CompareFunc::Never;

  if (!setup.baselineOnly && HasWideSimd())
    avx2::ChooseStages(setup, &context_, &stages_);
  else
    baseline::ChooseStages(setup, &context_, &stages_);
}

void PixelPipeline::Shade(const Planes& planes, Fragments& f) {
  const Stages& s = stages_;
  if (drawsNothing_ || s.output == nullptr || f.count == 0) return;
  for (int i = 0; i < f.count; ++i) {
    f.ox[i] = static_cast<float>(f.x[i] - planes.originX);
    f.oy[i] = static_cast<float>(f.y[i] - planes.originY);
  }
  if (s.depthTest(context_, planes, f) == 0) return;
  s.color(planes, f);
  if (s.texture != nullptr && s.texture(context_, planes, f) == 0) return;
  if (s.specular != nullptr) s.specular(context_, planes, f);
  if (s.fog != nullptr) s.fog(context_, planes, f);
  if (s.depthWrite != nullptr) s.depthWrite(context_, f);
  s.output(context_, f);
}

}  // namespace raster::detail
