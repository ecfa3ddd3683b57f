// The scan-out a host window reads many times a second: an 800 x 800
// rectangle of the virtual screen turned into 24-bit colour, on a screen of
// each depth. Printed beside a memcpy of the same number of 32-bit pixels.
#include <win32/scanout.h>
#include <win32/screen.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 800;
constexpr RECT kArea{100, 100, 100 + kSide, 100 + kSide};

// A screen of `bits` whose every byte holds something other than zero, so
// that no depth gets an easy picture.
void PrepareScreen(int bits) {
  win32::ScreenMode mode;
  mode.bitsPerPixel = bits;
  win32::ResetScreen(mode);
  win32::PixelBufferPtr screen = win32::GetScreenBuffer();
  std::lock_guard lock(screen->mutex);
  for (int y = 0; y < screen->height; ++y) {
    std::uint8_t* row = screen->Row(y);
    for (int i = 0; i < win32::DibStride(screen->width, bits); ++i) row[i] = static_cast<std::uint8_t>(i * 7 + y * 13);
  }
}

void BM_ScanOut(benchmark::State& state) {
  PrepareScreen(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    win32::ScanOutImage image = win32::ScanOut(kArea);
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ScanOut)->Arg(8)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_MemcpyOfTheArea(benchmark::State& state) {
  std::vector<std::uint32_t> from(kSide * kSide, 0x123456), to(kSide * kSide);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_MemcpyOfTheArea)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
