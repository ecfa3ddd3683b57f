// Textures: the texture side of surfaces, their handles, Load, and what
// drawing samples from them (mip-map levels, colour keys, palettes).
#include "d3d_fixture.h"

#include <vector>

namespace d3d_test {
namespace {

// The tests draw one textured quad into a small target and read single pixels back to see which
// texel, level or palette colour was sampled. A test makes a surface, gets its texture handle
// through HandleOf, and passes it to DrawQuad, which clears the target, selects the handle and
// draws within a scene of its own. Render states set on the shared device last for the rest of a
// test, so a test sets states before the draw they should affect. The helpers return values and so
// report failures with EXPECT, while the tests assert on what they return.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
// A grey that no test texture uses, so a pixel nothing was drawn to cannot be taken for a texel or
// for the white of an untextured quad.
constexpr std::uint32_t kBackground = 0x404040;

// Holds a 32 x 32 system-memory target with a 16-bit Z-buffer and an RGB device drawing to it,
// built anew for each test.
class TextureTest : public Direct3DTest {
 protected:
  void SetUp() override {
    Direct3DTest::SetUp();
    target_ = TargetWithZ(32, 32, Rgb32(), 16, DDSCAPS_SYSTEMMEMORY);
    device_ = Device(IID_IDirect3DRGBDevice, target_.get());
    // A fatal failure here leaves SetUp at once and GoogleTest then skips the test body, so no
    // test runs with a null device.
    ASSERT_TRUE(device_);
    // IDirect3DTexture2::GetHandle takes an IDirect3DDevice2, so the same device is also kept
    // through that older interface.
    ASSERT_EQ(device_->QueryInterface(IID_IDirect3DDevice2, device2_.outVoid()), D3D_OK);
    viewport_ = ViewportOn(device_.get(), 32, 32);
  }
  // Releases in the reverse order of SetUp, the device before the target it draws to, and all of
  // them before the base class tears down.
  void TearDown() override {
    viewport_.reset();
    device2_.reset();
    device_.reset();
    target_.reset();
    Direct3DTest::TearDown();
  }

  // The caller gets a reference of its own. Used inside a longer expression, it is released at the
  // end of that statement. A failed query is reported and leaves the result empty.
  Ref<IDirect3DTexture2> TextureOf(IDirectDrawSurface4* surface) {
    Ref<IDirect3DTexture2> texture;
    EXPECT_EQ(surface->QueryInterface(IID_IDirect3DTexture2, texture.outVoid()), DD_OK);
    return texture;
  }

  // The texture interface is released before this returns, so callers depend on the handle staying
  // good for as long as the surface lives. On failure the handle stays 0, which draws untextured.
  D3DTEXTUREHANDLE HandleOf(IDirectDrawSurface4* surface) {
    D3DTEXTUREHANDLE handle = 0;
    EXPECT_EQ(TextureOf(surface)->GetHandle(device2_.get(), &handle), D3D_OK);
    return handle;
  }

  // A mip-map chain in system memory whose levels are filled with `colors`.
  Ref<IDirectDrawSurface4> MipChain(int size, const DDPIXELFORMAT& pf, const std::vector<std::uint32_t>& colors) {
    // The number of colours sets the number of levels: size 8 with four colours gives levels of 8,
    // 4, 2 and 1 texels a side.
    DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_MIPMAPCOUNT);
    d.dwWidth = d.dwHeight = static_cast<DWORD>(size);
    d.dwMipMapCount = static_cast<DWORD>(colors.size());
    d.ddpfPixelFormat = pf;
    d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX | DDSCAPS_SYSTEMMEMORY;
    auto top = Create(d);
    IDirectDrawSurface4* level = top.get();
    // Owns the level that the raw pointer refers to once the walk has left the top level, which is
    // owned by top.
    Ref<IDirectDrawSurface4> held;
    // The size halves along with the level and stops at 1, since a level has at least one texel a
    // side.
    for (std::size_t i = 0; i < colors.size(); ++i, size = std::max(1, size / 2)) {
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) Write(level, x, y, Pack(pf, colors[i]));
      // Asks for the attached surface that is a mip-map texture, which is the next smaller level.
      DDSCAPS2 caps{DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, 0};
      Ref<IDirectDrawSurface4> next;
      // The smallest level has nothing further attached, so the lookup fails there and the walk
      // ends.
      if (level->GetAttachedSurface(&caps, next.out()) != DD_OK) break;
      // This drops the reference to the level just left, so it must come after the lookup made on
      // that level.
      held = std::move(next);
      level = held.get();
    }
    return top;
  }

  // A white, unlit quad over the pixels [x0, x1) x [y0, y1) showing the
  // texture coordinates 0..uMax x 0..vMax, drawn on a cleared target.
  HRESULT DrawQuad(D3DTEXTUREHANDLE handle, float x0, float y0, float x1, float y1, float uMax = 1,
                   float vMax = 1) {
    // Clearing depth to 1.0 lets the quad at depth 0.5 pass the Z test even where an earlier quad
    // was drawn at the same depth.
    EXPECT_EQ(viewport_->Clear2(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device_->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, handle), D3D_OK);
    // Direct3D's pixel centres are at integers: the quad covers pixel x0
    // from its centre on.
    D3DTLVERTEX quad[4] = {
        {x0 - 0.5f, y0 - 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0},
        {x1 - 0.5f, y0 - 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, uMax, 0},
        {x1 - 0.5f, y1 - 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, uMax, vMax},
        {x0 - 0.5f, y1 - 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0, vMax},
    };
    EXPECT_EQ(device_->BeginScene(), D3D_OK);
    // The result is kept and returned instead of checked here, so that the scene is closed even
    // when the draw fails and a test can expect a failure such as D3DERR_INVALIDPALETTE.
    const HRESULT result = device_->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DVT_TLVERTEX, quad, 4, 0);
    EXPECT_EQ(device_->EndScene(), D3D_OK);
    return result;
  }

  Ref<IDirectDrawSurface4> target_;
  Ref<IDirect3DDevice3> device_;
  // The same device as device_, kept for the GetHandle calls.
  Ref<IDirect3DDevice2> device2_;
  Ref<IDirect3DViewport3> viewport_;
};

TEST_F(TextureTest, ASurfaceHasOneTextureWithOneHandle) {
  auto surface = Texture(4, 4, Rgb565(), DDSCAPS_SYSTEMMEMORY, [](int, int) { return kRed; });
  auto first = TextureOf(surface.get());
  auto second = TextureOf(surface.get());
  // Both queries must give the same interface pointer: the texture belongs to the surface and is
  // not made anew by each query.
  EXPECT_EQ(first.get(), second.get());
  D3DTEXTUREHANDLE a = 0, b = 0;
  ASSERT_EQ(first->GetHandle(device2_.get(), &a), D3D_OK);
  ASSERT_EQ(second->GetHandle(device2_.get(), &b), D3D_OK);
  EXPECT_NE(a, 0u);
  EXPECT_EQ(a, b);
  Ref<IDirectDrawSurface4> back;
  // The query also works the other way, from the texture back to the very surface it came from.
  ASSERT_EQ(first->QueryInterface(IID_IDirectDrawSurface4, back.outVoid()), DD_OK);
  EXPECT_EQ(back.get(), surface.get());
}

TEST_F(TextureTest, OnlyTextureSurfacesHaveATextureSide) {
  DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT);
  d.dwWidth = d.dwHeight = 4;
  // An offscreen plain surface without DDSCAPS_TEXTURE, so the query for the texture interface has
  // to fail.
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  auto plain = Create(d);
  Ref<IDirect3DTexture2> texture;
  EXPECT_EQ(plain->QueryInterface(IID_IDirect3DTexture2, texture.outVoid()), E_NOINTERFACE);
}

TEST_F(TextureTest, TheHalDeviceTakesOnlyVideoMemoryTextures) {
  // The fixture's target is in system memory, so the HAL device gets a video-memory target of its
  // own.
  auto video = TargetWithZ(16, 16, Rgb32(), 16, DDSCAPS_VIDEOMEMORY);
  auto hal = Device(IID_IDirect3DHALDevice, video.get());
  Ref<IDirect3DDevice2> hal2;
  ASSERT_EQ(hal->QueryInterface(IID_IDirect3DDevice2, hal2.outVoid()), D3D_OK);
  auto system = Texture(4, 4, Rgb565(), DDSCAPS_SYSTEMMEMORY, [](int, int) { return kRed; });
  auto inVideo = Texture(4, 4, Rgb565(), DDSCAPS_VIDEOMEMORY, [](int, int) { return kRed; });
  D3DTEXTUREHANDLE handle = 0;
  // Both ways of selecting a texture, by handle and by SetTexture, refuse one in system memory
  // with the same error.
  EXPECT_EQ(TextureOf(system.get())->GetHandle(hal2.get(), &handle), D3DERR_TEXTURE_NO_SUPPORT);
  EXPECT_EQ(hal->SetTexture(0, TextureOf(system.get()).get()), D3DERR_TEXTURE_NO_SUPPORT);
  EXPECT_EQ(TextureOf(inVideo.get())->GetHandle(hal2.get(), &handle), D3D_OK);
}

TEST_F(TextureTest, TheHandleSelectsTheTextureWhenDrawing) {
  auto red = Texture(4, 4, Rgb565(), DDSCAPS_SYSTEMMEMORY, [](int, int) { return kRed; });
  auto blue = Texture(4, 4, Rgb565(), DDSCAPS_SYSTEMMEMORY, [](int, int) { return kBlue; });
  // The quad covers pixels 4 to 27 each way, so (16, 16) lies inside it and (2, 2) outside.
  ASSERT_EQ(DrawQuad(HandleOf(red.get()), 4, 4, 28, 28), D3D_OK);
  EXPECT_EQ(ColorAt(target_.get(), 16, 16), kRed);
  ASSERT_EQ(DrawQuad(HandleOf(blue.get()), 4, 4, 28, 28), D3D_OK);
  EXPECT_EQ(ColorAt(target_.get(), 16, 16), kBlue);
  EXPECT_EQ(ColorAt(target_.get(), 2, 2), kBackground);
  ASSERT_EQ(DrawQuad(0, 4, 4, 28, 28), D3D_OK);
  EXPECT_EQ(ColorAt(target_.get(), 16, 16), kWhite) << "handle 0 draws untextured";
}

TEST_F(TextureTest, TexelsLandWhereTheirCoordinatesSay) {
  // Quadrants: red top left, green top right, blue bottom left, white bottom right.
  auto quadrants = Texture(4, 4, Rgb32(), DDSCAPS_SYSTEMMEMORY, [](int x, int y) {
    // Each texel spans 8 pixels. Pixel 4 has its centre at 4.5 / 8 = 0.56, in texel 0, and pixel
    // 27 at 27.5 / 8 = 3.44, in texel 3. The neighbouring texel in the quadrant has the same
    // colour, so blending the two would not change the result.
    return y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite);
  });
  ASSERT_EQ(DrawQuad(HandleOf(quadrants.get()), 0, 0, 32, 32), D3D_OK);
  EXPECT_EQ(ColorAt(target_.get(), 4, 4), kRed);
  EXPECT_EQ(ColorAt(target_.get(), 27, 4), kGreen);
  EXPECT_EQ(ColorAt(target_.get(), 4, 27), kBlue);
  EXPECT_EQ(ColorAt(target_.get(), 27, 27), kWhite);
}

TEST_F(TextureTest, AReleasedTexturesHandleSelectsNothing) {
  D3DTEXTUREHANDLE handle;
  {
    // The block ends the surface's life while the handle value is kept.
    auto red = Texture(4, 4, Rgb565(), DDSCAPS_SYSTEMMEMORY, [](int, int) { return kRed; });
    handle = HandleOf(red.get());
  }
  // A stale handle is not an error: the draw succeeds and shows the quad's own white, as with
  // handle 0.
  ASSERT_EQ(DrawQuad(handle, 4, 4, 28, 28), D3D_OK);
  EXPECT_EQ(ColorAt(target_.get(), 16, 16), kWhite);
  Ref<IDirect3DTexture2> current;
  // GetTexture likewise succeeds and gives back a null texture.
  ASSERT_EQ(device_->GetTexture(0, current.out()), D3D_OK);
  EXPECT_FALSE(current);
}

TEST_F(TextureTest, AReleasedSurfacesMemoryComesBackOnceItsHandleIsUsedAgain) {
  // Read before the texture is made, so that the last check compares against a state without it.
  const std::uint64_t before = ddraw::VideoMemoryInUse();
  auto surface = Texture(16, 16, Rgb32(), DDSCAPS_VIDEOMEMORY, [](int, int) { return kRed; });
  const D3DTEXTUREHANDLE handle = HandleOf(surface.get());
  // Drawing once makes the device use the texture, so the release below happens to a surface it
  // has already sampled from.
  ASSERT_EQ(DrawQuad(handle, 4, 4, 28, 28), D3D_OK);
  EXPECT_EQ(ColorAt(target_.get(), 16, 16), kRed) << "the handle outlives the released texture interface";
  surface.reset();
  // The memory count is checked only after this draw, since using the dead handle is what must
  // have freed the memory by then.
  ASSERT_EQ(DrawQuad(handle, 4, 4, 28, 28), D3D_OK);
  EXPECT_EQ(ColorAt(target_.get(), 16, 16), kWhite);
  EXPECT_EQ(ddraw::VideoMemoryInUse(), before);
}

TEST_F(TextureTest, SetTextureIsTheTextureHandleState) {
  auto red = Texture(4, 4, Rgb565(), DDSCAPS_SYSTEMMEMORY, [](int, int) { return kRed; });
  auto texture = TextureOf(red.get());
  ASSERT_EQ(device_->SetTexture(0, texture.get()), D3D_OK);
  DWORD handle = 0;
  // SetTexture shows up in the render state as the texture's handle, so either call replaces what
  // the other selected.
  ASSERT_EQ(device_->GetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, &handle), D3D_OK);
  EXPECT_EQ(handle, HandleOf(red.get()));
  Ref<IDirect3DTexture2> current;
  ASSERT_EQ(device_->GetTexture(0, current.out()), D3D_OK);
  EXPECT_EQ(current.get(), texture.get());
  // A texture for stage 1 is refused, even though the same one was accepted for stage 0.
  EXPECT_EQ(device_->SetTexture(1, texture.get()), DDERR_INVALIDPARAMS);
}

TEST_F(TextureTest, LoadCopiesEveryLevelOfTheChain) {
  const std::vector<std::uint32_t> colors{kRed, kGreen, kBlue, kWhite};
  auto source = MipChain(8, Rgb565(), colors);
  // The destination starts black on each level, and none of the source colours is black, so a
  // level that was not copied shows.
  auto destination = MipChain(8, Rgb565(), {0, 0, 0, 0});
  ASSERT_EQ(TextureOf(destination.get())->Load(TextureOf(source.get()).get()), D3D_OK);
  IDirectDrawSurface4* level = destination.get();
  Ref<IDirectDrawSurface4> held;
  // Walks the destination as MipChain does, holding each level while the next one is looked up,
  // and expects the colours in order from the largest level down.
  for (std::uint32_t color : colors) {
    EXPECT_EQ(ColorAt(level, 0, 0), color);
    DDSCAPS2 caps{DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, 0};
    Ref<IDirectDrawSurface4> next;
    if (level->GetAttachedSurface(&caps, next.out()) != DD_OK) break;
    held = std::move(next);
    level = held.get();
  }
}

TEST_F(TextureTest, LoadRefusesADifferentFormatOrSize) {
  auto source = Texture(8, 8, Rgb565(), DDSCAPS_SYSTEMMEMORY, [](int, int) { return kRed; });
  auto otherFormat = Texture(8, 8, Rgb32(), DDSCAPS_SYSTEMMEMORY, [](int, int) { return 0u; });
  auto otherSize = Texture(4, 4, Rgb565(), DDSCAPS_SYSTEMMEMORY, [](int, int) { return 0u; });
  // Load is called on the destination with the source as its argument. The first case differs only
  // in format, the second only in size.
  EXPECT_EQ(TextureOf(otherFormat.get())->Load(TextureOf(source.get()).get()), D3DERR_LOAD_FAILED);
  EXPECT_EQ(TextureOf(otherSize.get())->Load(TextureOf(source.get()).get()), D3DERR_LOAD_FAILED);
  // A null source gets a different error from a source that does not match.
  EXPECT_EQ(TextureOf(otherSize.get())->Load(nullptr), DDERR_INVALIDPARAMS);
}

// The expected colour tells which level was sampled, as each level of the chain has its own.
struct MipCase {
  const char* name;
  DWORD minFilter;
  std::uint32_t expected;
};

class MipFilterTest : public TextureTest, public ::testing::WithParamInterface<MipCase> {};

TEST_P(MipFilterTest, MinifiedTexturesSampleTheLevelTheFilterChooses) {
  // The levels are red at 8 x 8, green at 4 x 4, blue at 2 x 2 and white at 1 x 1. Eight texels
  // over two pixels is four texels a pixel, and log2(4) = 2 picks level 2, blue. D3DFILTER_NEAREST
  // ignores the smaller levels and stays on red.
  auto chain = MipChain(8, Rgb32(), {kRed, kGreen, kBlue, kWhite});
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_TEXTUREMIN, GetParam().minFilter), D3D_OK);
  // Eight texels across two pixels: the level of 2 x 2 texels fits.
  ASSERT_EQ(DrawQuad(HandleOf(chain.get()), 10, 10, 12, 12), D3D_OK);
  EXPECT_EQ(ColorAt(target_.get(), 10, 10), GetParam().expected);
}

// The case's name becomes the last part of the test's name, so it must be unique and hold only
// characters GoogleTest allows there.
INSTANTIATE_TEST_SUITE_P(Filters, MipFilterTest,
                         ::testing::Values(MipCase{"TopLevelOnly", D3DFILTER_NEAREST, kRed},
                                           MipCase{"NearestLevel", D3DFILTER_MIPNEAREST, kBlue}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FilterStateCase {
  const char* name;
  DWORD mag, min;
  // Picks the geometry: 12 texels over 8 pixels when true, 2 texels over 16 pixels when false.
  bool minified;
  bool interpolated;  // whether the filter that applies blends texels
};

class FilterStateTest : public TextureTest, public ::testing::WithParamInterface<FilterStateCase> {};

// Magnified: 2 texels (black, red) over 16 pixels, and pixel 6 falls at
// texel coordinate 0.8125: texel 0 exactly, or 0.3125 of the way to red.
// Minified: 12 texels (red 20 i) over 8 pixels, and pixel 1 falls at 2.25:
// texel 2 exactly, or 0.75 of the way from texel 1 to 2.
TEST_P(FilterStateTest, TheMagnificationAndMinificationFiltersApplyApart) {
  const FilterStateCase& c = GetParam();
  // Both filters are set in each case, and to different ones, so using the wrong one of the two
  // gives a different red.
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_TEXTUREMAG, c.mag), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_TEXTUREMIN, c.min), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_TEXTUREADDRESS, D3DTADDRESS_CLAMP), D3D_OK);
  const int width = c.minified ? 12 : 2;
  auto ramp = Texture(width, 1, Rgb32(), DDSCAPS_SYSTEMMEMORY, [&](int x, int) {
    // The steepest value is 20 * 11 = 220, so the ramp fits the 8 bits of red without spilling
    // over.
    return c.minified ? static_cast<std::uint32_t>(20 * x) << 16 : x == 0 ? 0u : kRed;
  });
  ASSERT_EQ(DrawQuad(HandleOf(ramp.get()), 0, 0, c.minified ? 8 : 16, 4), D3D_OK);
  const std::uint32_t red = ColorAt(target_.get(), c.minified ? 1 : 6, 2) >> 16;
  // Minified, 0.75 of the way from 20 to 40 is 35, and texel 2 alone is 40. Magnified, 0.3125 *
  // 255 is 79.7, about 80, and texel 0 alone is 0.
  const int expected = c.minified ? (c.interpolated ? 35 : 40) : (c.interpolated ? 80 : 0);
  // A difference of 1 is allowed for rounding in the interpolation.
  EXPECT_NEAR(static_cast<int>(red), expected, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, FilterStateTest,
    ::testing::Values(FilterStateCase{"LinearMagMagnified", D3DFILTER_LINEAR, D3DFILTER_NEAREST, false, true},
                      FilterStateCase{"NearestMinMinified", D3DFILTER_LINEAR, D3DFILTER_NEAREST, true, false},
                      FilterStateCase{"NearestMagMagnified", D3DFILTER_NEAREST, D3DFILTER_LINEAR, false, false},
                      FilterStateCase{"LinearMinMinified", D3DFILTER_NEAREST, D3DFILTER_LINEAR, true, true},
                      // With one level the mip filters leave their texel filter.
                      FilterStateCase{"MipLinearMinified", D3DFILTER_NEAREST, D3DFILTER_MIPLINEAR, true, true},
                      FilterStateCase{"LinearMipNearestMinified", D3DFILTER_LINEAR,
                                      D3DFILTER_LINEARMIPNEAREST, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A 4 x 4 texture (texel x, y has red 60 x and green 60 y) over 8 x 8 pixels
// with coordinates 0..2: one texel per pixel.
TEST_F(TextureTest, UAndVAddressModesApplyApart) {
  // Red carries the column and green the row, so one pixel tells both coordinates of the texel it
  // came from.
  auto grid = Texture(4, 4, Rgb32(), DDSCAPS_SYSTEMMEMORY, [](int x, int y) {
    return static_cast<std::uint32_t>(60 * x) << 16 | static_cast<std::uint32_t>(60 * y) << 8;
  });
  const D3DTEXTUREHANDLE handle = HandleOf(grid.get());
  const auto texel = [](int x, int y) {
    return static_cast<std::uint32_t>(60 * x) << 16 | static_cast<std::uint32_t>(60 * y) << 8;
  };

  // Different modes on the two axes show that neither state overwrites the other, first by reading
  // them back and then by drawing.
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_TEXTUREADDRESSU, D3DTADDRESS_WRAP), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_TEXTUREADDRESSV, D3DTADDRESS_CLAMP), D3D_OK);
  DWORD u = 0, v = 0;
  ASSERT_EQ(device_->GetRenderState(D3DRENDERSTATE_TEXTUREADDRESSU, &u), D3D_OK);
  ASSERT_EQ(device_->GetRenderState(D3DRENDERSTATE_TEXTUREADDRESSV, &v), D3D_OK);
  EXPECT_EQ(u, DWORD{D3DTADDRESS_WRAP});
  EXPECT_EQ(v, DWORD{D3DTADDRESS_CLAMP});
  ASSERT_EQ(DrawQuad(handle, 0, 0, 8, 8, 2, 2), D3D_OK);
  // Pixel x has its centre at x + 0.5 texels, the middle of a texel. At pixel (5, 5), wrapping
  // gives column 5 % 4 = 1 and clamping gives row 3.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(ColorAt(target_.get(), x, y), texel(x % 4, std::min(y, 3))) << "wrap, clamp at " << x << "," << y;

  // The combined state replaces the separate U and V modes set above, so both axes mirror in this
  // draw.
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_TEXTUREADDRESS, D3DTADDRESS_MIRROR), D3D_OK);
  ASSERT_EQ(DrawQuad(handle, 0, 0, 8, 8, 2, 2), D3D_OK);
  // The second half runs backwards: 4 maps to 3 and 7 to 0, so the edge texel appears twice in a
  // row.
  const auto mirrored = [](int t) { return t < 4 ? t : 7 - t; };
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(ColorAt(target_.get(), x, y), texel(mirrored(x), mirrored(y))) << "mirror at " << x << "," << y;
}

TEST_F(TextureTest, ColourKeyedTexelsDropOutWhenKeyingIsOn) {
  const DDPIXELFORMAT pf = Rgb565();
  auto keyed = Texture(4, 4, pf, DDSCAPS_SYSTEMMEMORY, [](int x, int) { return x < 2 ? kGreen : kRed; });
  // The key is a range whose low and high ends are the same. It holds the pixel value in the
  // surface's own format, hence Pack.
  DDCOLORKEY key{Pack(pf, kGreen), Pack(pf, kGreen)};
  ASSERT_EQ(keyed->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  const D3DTEXTUREHANDLE handle = HandleOf(keyed.get());

  // Setting a key on the surface is not enough: until the render state turns keying on, the green
  // texels are drawn.
  ASSERT_EQ(DrawQuad(handle, 0, 0, 32, 32), D3D_OK);
  EXPECT_EQ(ColorAt(target_.get(), 4, 16), kGreen) << "keying is off by default";
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, TRUE), D3D_OK);
  ASSERT_EQ(DrawQuad(handle, 0, 0, 32, 32), D3D_OK);
  // A keyed texel writes nothing, so the cleared background stays.
  EXPECT_EQ(ColorAt(target_.get(), 4, 16), kBackground);
  EXPECT_EQ(ColorAt(target_.get(), 27, 16), kRed);
}

TEST_F(TextureTest, PalettizedTexturesShowTheirPalettesColours) {
  auto indexed = Texture(4, 4, Indexed8(), DDSCAPS_SYSTEMMEMORY, [](int, int) { return 0u; });
  // Write stores the value as it is, so these are palette indices: 1 in the left half and 2 in the
  // right.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) Write(indexed.get(), x, y, x < 2 ? 1 : 2);
  const D3DTEXTUREHANDLE handle = HandleOf(indexed.get());
  // An indexed texture without a palette makes the draw itself fail, though its handle could be
  // had.
  EXPECT_EQ(DrawQuad(handle, 0, 0, 32, 32), D3DERR_INVALIDPALETTE);

  // The fields of an entry are red, green, blue and flags, so entry 1 is blue and entry 2 yellow.
  PALETTEENTRY entries[256] = {};
  entries[1] = {0, 0, 255, 0};
  entries[2] = {255, 255, 0, 0};
  Ref<IDirectDrawPalette> palette;
  ASSERT_EQ(dd_->CreatePalette(DDPCAPS_8BIT, entries, palette.out(), nullptr), DD_OK);
  // The palette is attached after the handle was taken, and the same handle must then draw with
  // it.
  ASSERT_EQ(indexed->SetPalette(palette.get()), DD_OK);
  ASSERT_EQ(DrawQuad(handle, 0, 0, 32, 32), D3D_OK);
  EXPECT_EQ(ColorAt(target_.get(), 4, 16), kBlue);
  EXPECT_EQ(ColorAt(target_.get(), 27, 16), 0xFFFF00u);
}

TEST_F(TextureTest, TheTexelsAlphaBlendsWhenBlendingIsOn) {
  const DDPIXELFORMAT pf = Rgb(16, 0x0F00, 0x00F0, 0x000F, 0xF000);  // A4R4G4B4
  auto surface = Texture(4, 4, pf, DDSCAPS_SYSTEMMEMORY, [](int, int) { return kRed; });
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x) Write(surface.get(), x, y, 0x0F00);  // red, fully transparent
  // The blend is source * alpha + target * (1 - alpha). Alpha 0 on the left leaves the background,
  // and full alpha on the right gives plain red.
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
  ASSERT_EQ(DrawQuad(HandleOf(surface.get()), 0, 0, 32, 32), D3D_OK);
  EXPECT_EQ(ColorAt(target_.get(), 4, 16), kBackground);
  EXPECT_EQ(ColorAt(target_.get(), 27, 16), kRed);
}

TEST_F(TextureTest, FourBitTexturesReadTheLeftPixelFromTheHighNibble) {
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  pf.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED4;
  pf.dwRGBBitCount = 4;
  DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT);
  // At 4 bits a texel, a row of two texels is exactly one byte.
  d.dwWidth = d.dwHeight = 2;
  d.ddpfPixelFormat = pf;
  d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
  auto surface = Create(d);
  PALETTEENTRY entries[16] = {};
  entries[1] = {255, 0, 0, 0};
  entries[2] = {0, 0, 255, 0};
  Ref<IDirectDrawPalette> palette;
  ASSERT_EQ(dd_->CreatePalette(DDPCAPS_4BIT, entries, palette.out(), nullptr), DD_OK);
  ASSERT_EQ(surface->SetPalette(palette.get()), DD_OK);
  DDSURFACEDESC2 locked = Desc();
  ASSERT_EQ(surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
  // The high nibble 1 is the left texel, red, and the low nibble 2 the right one, blue. Rows are
  // lPitch bytes apart, which can be more than the one byte used.
  for (int y = 0; y < 2; ++y) static_cast<BYTE*>(locked.lpSurface)[y * locked.lPitch] = 0x12;
  surface->Unlock(nullptr);
  ASSERT_EQ(DrawQuad(HandleOf(surface.get()), 0, 0, 32, 32), D3D_OK);
  EXPECT_EQ(ColorAt(target_.get(), 4, 16), kRed);
  EXPECT_EQ(ColorAt(target_.get(), 27, 16), kBlue);
}

TEST_F(TextureTest, NewTexelsShowFromTheNextScene) {
  auto surface = Texture(4, 4, Rgb32(), DDSCAPS_SYSTEMMEMORY, [](int, int) { return kRed; });
  const D3DTEXTUREHANDLE handle = HandleOf(surface.get());
  ASSERT_EQ(DrawQuad(handle, 0, 0, 32, 32), D3D_OK);
  // The texels change after the device has drawn with them once, so a copy kept from the first
  // scene would still show red.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) Write(surface.get(), x, y, kBlue);
  ASSERT_EQ(DrawQuad(handle, 0, 0, 32, 32), D3D_OK);
  EXPECT_EQ(ColorAt(target_.get(), 16, 16), kBlue);
}

TEST_F(TextureTest, DrawingFailsWhileTheTargetIsLocked) {
  DDSURFACEDESC2 d = Desc();
  ASSERT_EQ(target_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  // The zeroed vertices make a triangle without area: only the return value matters here.
  D3DTLVERTEX v[3] = {};
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, v, 3, 0), DDERR_SURFACEBUSY);
  target_->Unlock(nullptr);
  // The same call succeeds after Unlock, so the lock alone caused the failure.
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, v, 3, 0), D3D_OK);
}

}  // namespace
}  // namespace d3d_test
