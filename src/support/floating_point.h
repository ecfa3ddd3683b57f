// The floating-point control of the calling thread.
#pragma once

// Masks all six floating-point exceptions (invalid operation, denormal
// operand, divide by zero, overflow, underflow, precision) so that none of
// them traps: a division by zero gives an infinity, and so on. Rounding and
// precision control stay as they are. On x86 both the x87 unit and SSE are
// set, since compiled code may use either.
void MaskFloatingPointExceptions();
