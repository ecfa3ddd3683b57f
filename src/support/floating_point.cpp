#include "floating_point.h"

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#include <xmmintrin.h>
#else
#include <cfenv>
#endif

void MaskFloatingPointExceptions() {
#if defined(__x86_64__) || defined(__i386__)
  // The low six bits of the x87 control word and bits 7 to 12 of MXCSR are
  // the exception masks; the rounding and precision fields lie elsewhere.
  fpu_control_t control;
  _FPU_GETCW(control);
  control |= _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM | _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;
  _FPU_SETCW(control);
  _mm_setcsr(_mm_getcsr() | _MM_MASK_MASK);
#else
  // Other processors have no denormal trap; the rest are these five.
  fedisableexcept(FE_ALL_EXCEPT);
#endif
}
