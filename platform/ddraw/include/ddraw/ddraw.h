// DirectDraw: everything a program includes to use 2D surfaces.
#pragma once

#include <ddraw/ddraw_errors.h>
#include <ddraw/ddraw_flags.h>
#include <ddraw/ddraw_interfaces.h>
#include <ddraw/ddraw_records.h>
#include <ddraw/pixel_format.h>
