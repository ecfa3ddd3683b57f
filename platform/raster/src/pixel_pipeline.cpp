/*
 * Copies a draw's targets, picks its stages for the processor at hand, then runs each batch
 * through them.
 */
#include "pixel_pipeline.h"

namespace raster::detail {

bool PixelPipeline::HasWideSimd() {
#if defined(__x86_64__) || defined(__i386__)
  // The processor is asked once; later calls reuse the answer.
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
  // Never only counts when a depth buffer is present and tested.
  drawsNothing_ = depth && states.depthFunc == CompareFunc::Never;

  if (!setup.baselineOnly && HasWideSimd())
    avx2::ChooseStages(setup, &context_, &stages_);
  else
    baseline::ChooseStages(setup, &context_, &stages_);
}

void PixelPipeline::Shade(const Planes& planes, Fragments& f) {
  if (drawsNothing_ || stages_.run == nullptr || f.count == 0) return;
  stages_.run(context_, stages_, planes, f);
}

}  // namespace raster::detail
