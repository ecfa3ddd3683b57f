// The pseudo handles of the current process and thread. Internal to the
// kernel module.
#pragma once

#include <win32/types.h>

namespace win32::kernel {

inline HANDLE CurrentProcessPseudoHandle() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }
inline HANDLE CurrentThreadPseudoHandle() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)); }

}  // namespace win32::kernel
