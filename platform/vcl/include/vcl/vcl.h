// The whole component framework in one include, for the system's units.
//
// Property convention: a property `Name` is read with `Name()` and written
// with `SetName(value)`; events are public closures (events.h).
#pragma once

#include "vcl/application.h"
#include "vcl/bitmap.h"
#include "vcl/canvas.h"
#include "vcl/colors.h"
#include "vcl/component.h"
#include "vcl/component_loader.h"
#include "vcl/cursors.h"
#include "vcl/custom_control.h"
#include "vcl/exceptions.h"
#include "vcl/geometry.h"
#include "vcl/list.h"
#include "vcl/mouse.h"
#include "vcl/screen.h"
#include "vcl/string_list.h"
#include "vcl/sysutils.h"
#include "vcl/thread.h"
#include "vcl/timer.h"
