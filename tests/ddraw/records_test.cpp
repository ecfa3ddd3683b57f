// Record layouts that callers pass by size and read by offset.
#include <ddraw/ddraw.h>

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// Pins record sizes and field offsets, so that a changed field fails here instead of shifting what
// callers read. DDSURFACEDESC2 is 16 bytes longer than DDSURFACEDESC: 12 for the larger caps
// record and 4 for dwTextureStage.
TEST(DirectDrawRecords, SurfaceDescriptionsKeepTheirSizesAndOffsets) {
  EXPECT_EQ(sizeof(DDSURFACEDESC2), 124u);
  EXPECT_EQ(sizeof(DDSURFACEDESC), 108u);
  EXPECT_EQ(offsetof(DDSURFACEDESC2, lpSurface), 32u);
  EXPECT_EQ(offsetof(DDSURFACEDESC2, ddckCKSrcBlt), 64u);
  EXPECT_EQ(offsetof(DDSURFACEDESC2, ddpfPixelFormat), 72u);
  EXPECT_EQ(offsetof(DDSURFACEDESC2, dwTextureStage), 120u);
  EXPECT_EQ(offsetof(DDSURFACEDESC, ddsCaps), 104u);
}

TEST(DirectDrawRecords, CapabilitiesAndSmallRecords) {
  EXPECT_EQ(sizeof(DDCAPS), 380u);
  EXPECT_EQ(offsetof(DDCAPS, dwVidMemTotal), 60u);
  // The 16 bytes of DDSCAPS2 close the record: 364 + 16 = 380.
  EXPECT_EQ(offsetof(DDCAPS, ddsCaps), 364u);
  EXPECT_EQ(sizeof(DDSCAPS2), 16u);
  EXPECT_EQ(sizeof(DDCOLORKEY), 8u);
  EXPECT_EQ(sizeof(DDPIXELFORMAT), 32u);
}

}  // namespace
