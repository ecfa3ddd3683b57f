// The framework's names for the platform's rectangle and point.
#pragma once

#include <win32/types.h>

using TRect = RECT;
using TPoint = POINT;
