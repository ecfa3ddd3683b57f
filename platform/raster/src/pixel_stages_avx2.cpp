// The pixel stages once more, for processors with AVX2 (chosen at run time;
// the build gives this file alone -mavx2, and forbids fused multiply-adds,
// which would round differently from the baseline stages).
#define RASTER_ISA avx2
#include "pixel_stages.cpp"
