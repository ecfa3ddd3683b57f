// The texture quality of a retained-mode device as the filters of the
// immediate-mode device it renders through.
#include "render_fixture.h"

#include <string>

namespace d3drm_test {
namespace {

// Sets a texture quality on a retained-mode device, draws a frame and reads back the magnification
// and minification filters from the immediate-mode device beneath it. The cases pair a quality
// with the two filters it should give, and the parameterised fixture feeds them one by one to the
// single test body. Setting, rendering and reading must happen in that order.
struct QualityCase {
  const char* name;
  D3DRMTEXTUREQUALITY quality;
  DWORD mag, min;
};

class TextureQualityTest : public RenderTest, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(TextureQualityTest, RenderingSetsTheFiltersTheQualityNames) {
  const QualityCase& c = GetParam();
  Held<IDirect3DRMMeshBuilder3> square(NewSquare(1, 0xFFFFFFFF));
  Place(square, {0, 0, 0});
  ASSERT_EQ(device_->SetTextureQuality(c.quality), D3DRM_OK);
  // The filters are read only after a frame, so the test covers what rendering sets and says
  // nothing about the states between SetTextureQuality and this call.
  RenderFrame();

  IDirect3DDevice2* d3d = nullptr;
  ASSERT_EQ(device_->GetDirect3DDevice2(&d3d), D3DRM_OK);
  DWORD mag = 0, min = 0;
  EXPECT_EQ(d3d->GetRenderState(D3DRENDERSTATE_TEXTUREMAG, &mag), D3D_OK);
  EXPECT_EQ(d3d->GetRenderState(D3DRENDERSTATE_TEXTUREMIN, &min), D3D_OK);
  // GetDirect3DDevice2 hands out a counted reference, which has to be given back here.
  d3d->Release();
  EXPECT_EQ(mag, c.mag);
  EXPECT_EQ(min, c.min);
}

// The mip-map qualities keep their filter within a level for magnification.
INSTANTIATE_TEST_SUITE_P(
    Qualities, TextureQualityTest,
    ::testing::Values(
        QualityCase{"Nearest", D3DRMTEXTURE_NEAREST, D3DFILTER_NEAREST, D3DFILTER_NEAREST},
        QualityCase{"Linear", D3DRMTEXTURE_LINEAR, D3DFILTER_LINEAR, D3DFILTER_LINEAR},
        QualityCase{"MipNearest", D3DRMTEXTURE_MIPNEAREST, D3DFILTER_NEAREST, D3DFILTER_MIPNEAREST},
        QualityCase{"MipLinear", D3DRMTEXTURE_MIPLINEAR, D3DFILTER_LINEAR, D3DFILTER_MIPLINEAR},
        QualityCase{"LinearMipNearest", D3DRMTEXTURE_LINEARMIPNEAREST, D3DFILTER_NEAREST,
                    D3DFILTER_LINEARMIPNEAREST},
        QualityCase{"LinearMipLinear", D3DRMTEXTURE_LINEARMIPLINEAR, D3DFILTER_LINEAR,
                    D3DFILTER_LINEARMIPLINEAR}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace d3drm_test
