// InitD3D leaves the calling thread with every floating-point exception
// masked, and its rounding as it was.
#include <support/d3drm_bringup.h>

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#include <xmmintrin.h>
#define DUOPANEL_X86 1
#endif

namespace {

// Lets every exception trap, denormal operands included where the
// processor can trap on them. Flags left by earlier work are cleared first:
// the x87 unit would trap at once on a pending one.
void UnmaskAllExceptions() {
  feclearexcept(FE_ALL_EXCEPT);
#ifdef DUOPANEL_X86
  __asm__ volatile("fnclex");
  _mm_setcsr(_mm_getcsr() & ~0x3Fu);
#endif
  feenableexcept(FE_ALL_EXCEPT);
#ifdef DUOPANEL_X86
  fpu_control_t control;
  _FPU_GETCW(control);
  control &= ~static_cast<fpu_control_t>(_FPU_MASK_DM);
  _FPU_SETCW(control);
  _mm_setcsr(_mm_getcsr() & ~static_cast<unsigned>(_MM_MASK_DENORM));
#endif
}

// Each line raises one exception, in SSE (double) and in the x87 unit (long
// double); a trap would end the process with SIGFPE.
template <class Real>
bool RaisesEveryExceptionQuietly() {
  volatile Real zero = 0, one = 1, three = 3, huge = std::numeric_limits<Real>::max(),
                tiny = std::numeric_limits<Real>::min(), denormal = tiny / 4;
  const bool divideByZero = std::isinf(one / zero);
  const bool invalid = std::isnan(zero / zero);
  const bool overflow = std::isinf(huge * three);
  const bool underflow = tiny * tiny == 0;
  const bool denormalOperand = denormal * one == denormal;
  const bool inexact = one / three != 0;
  return divideByZero && invalid && overflow && underflow && denormalOperand && inexact;
}

class FloatingPointControl : public ::testing::Test {
 protected:
  void TearDown() override {
    fesetenv(FE_DFL_ENV);
    D3DWindowDestroyD3DRM();
  }
};

TEST_F(FloatingPointControl, InitD3DMasksAllSixExceptions) {
  EXPECT_EXIT(
      {
        UnmaskAllExceptions();
        InitD3D();
        const bool quiet = RaisesEveryExceptionQuietly<double>() && RaisesEveryExceptionQuietly<float>() &&
                           RaisesEveryExceptionQuietly<long double>();
        std::_Exit(quiet ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(FloatingPointControl, InitD3DKeepsRoundingAndPrecision) {
  ASSERT_EQ(fesetround(FE_UPWARD), 0);
#ifdef DUOPANEL_X86
  fpu_control_t control;
  _FPU_GETCW(control);
  control = (control & ~static_cast<fpu_control_t>(_FPU_EXTENDED)) | _FPU_DOUBLE;  // 53-bit precision
  _FPU_SETCW(control);
  _FPU_GETCW(control);
  const unsigned csr = _mm_getcsr() | 0x8040;  // flush-to-zero and denormals-are-zero
  _mm_setcsr(csr);
#endif
  InitD3D();
  EXPECT_EQ(fegetround(), FE_UPWARD);
  volatile double one = 1, three = 3;
  EXPECT_GT(one / three * three, 1.0);  // upward rounding still in force
#ifdef DUOPANEL_X86
  fpu_control_t after;
  _FPU_GETCW(after);
  EXPECT_EQ(after & ~0x3Fu, control & ~0x3Fu);  // all but the masks unchanged
  EXPECT_EQ(after & 0x3Fu, 0x3Fu);
  EXPECT_EQ(_mm_getcsr() & ~0x1F80u & ~0x3Fu, csr & ~0x1F80u & ~0x3Fu);  // status flags aside
  EXPECT_EQ(_mm_getcsr() & 0x1F80u, 0x1F80u);
#endif
}

}  // namespace
