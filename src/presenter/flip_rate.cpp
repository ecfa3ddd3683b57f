// The flip-rate measurement step.
#include "flip_rate.h"

namespace {

// More images than this make a measurement.
constexpr int kImagesPerMeasurement = 100;

}  // namespace

void MeasureFlipRate(std::atomic<int>& flipCount, unsigned& flipTicks, int& frequency, DWORD now) {
  if (flipTicks == 0) flipTicks = now;
  const int count = flipCount.load();
  if (count <= kImagesPerMeasurement) return;
  const DWORD elapsed = now - flipTicks;
  if (elapsed == 0) return;
  frequency = static_cast<int>(static_cast<double>(count) * 1000.0 / static_cast<double>(elapsed));
  flipTicks = now;
  flipCount.fetch_sub(count);
}
