// The in-memory GDI: everything a program includes to draw.
#pragma once

#include <win32/gdi_bitmap.h>
#include <win32/gdi_blit.h>
#include <win32/gdi_dc.h>
#include <win32/gdi_draw.h>
#include <win32/gdi_objects.h>
#include <win32/gdi_region.h>
#include <win32/palette.h>
#include <win32/sys_color.h>
