// The pixel stage: turns batches of fragments into written pixels.
//
// A batch goes through a fixed series of stages, each a tight loop over its
// fragments, chosen once per draw as a function specialised
// for what the draw needs (depth format and test, texture filters, address
// modes and colour key, texture blend, target format, blending, dither):
//   depth test -> colour -> texture -> specular -> fog -> depth write -> output
// Stages that a draw does not need are left out. Splitting the work this way
// keeps the number of specialisations a sum rather than a product of the
// choices, while no loop ever branches on a state inside it.
#pragma once

#include <raster/fog.h>
#include <raster/render_state.h>
#include <raster/target.h>
#include <raster/texture.h>

#include "fragments.h"
#include "sampler_state.h"

namespace raster::detail {

struct PixelContext {
  ColorTarget color;
  DepthTarget depth;
  Sampler sampler;
  // The samplers of magnified and of minified fragments. When the draw's
  // two filters agree, `minify` serves every fragment: at a level of detail
  // of 0 or less it samples the top level with that filter, as magnifying
  // would.
  SampleFn magnify = nullptr;
  SampleFn minify = nullptr;
  std::uint32_t fogColor = 0;
};

class PixelPipeline {
 public:
  struct Setup {
    const RenderStates* states = nullptr;
    const ColorTarget* color = nullptr;
    const DepthTarget* depth = nullptr;    // null: no depth buffer
    const Texture* texture = nullptr;      // null: untextured
    const Fog* fog = nullptr;              // null or mode None: no fog
    bool specular = false;                 // add the interpolated specular colour
    bool baselineOnly = false;             // the baseline stages even where wider ones run
  };

  using DepthTestFn = int (*)(const PixelContext&, const Planes&, Fragments&);
  using ColorFn = void (*)(const Planes&, Fragments&);
  using TextureFn = int (*)(const PixelContext&, const Planes&, Fragments&);
  using StageFn = void (*)(const PixelContext&, const Planes&, Fragments&);
  using WriteFn = void (*)(const PixelContext&, const Fragments&);

  // The stages of a draw, in the order they run.
  struct Stages {
    DepthTestFn depthTest = nullptr;
    ColorFn color = nullptr;
    TextureFn texture = nullptr;     // null: untextured
    StageFn specular = nullptr;      // null: no specular
    StageFn fog = nullptr;           // null: no fog
    WriteFn depthWrite = nullptr;    // null: depth not written
    WriteFn output = nullptr;
    // Runs the stages above on a batch, built with them for their
    // instruction set.
    void (*run)(const PixelContext&, const Stages&, const Planes&, Fragments&) = nullptr;
  };

  // True when this processor can run the stages built for AVX2.
  static bool HasWideSimd();

  // Chooses the stages for a draw. Nothing is drawn until it has been called.
  void Configure(const Setup& setup);

  // True when the configured draw writes no pixel at all (depth test Never).
  bool DrawsNothing() const { return drawsNothing_; }

  // Shades and writes the fragments (x and y filled in, inside the target
  // and the depth target) with attributes from the planes.
  void Shade(const Planes& planes, Fragments& fragments);

 private:
  PixelContext context_;
  Stages stages_;
  bool drawsNothing_ = true;
};

// The choice of stages for a draw, built once for each instruction set; the
// context gets the sampler and fog colour the stages read.
namespace baseline {
void ChooseStages(const PixelPipeline::Setup& setup, PixelContext* context, PixelPipeline::Stages* stages);
}
namespace avx2 {
void ChooseStages(const PixelPipeline::Setup& setup, PixelContext* context, PixelPipeline::Stages* stages);
}

}  // namespace raster::detail
