// Direct3D immediate mode: everything a program includes to use it.
#pragma once

#include <d3d/d3d_caps.h>
#include <d3d/d3d_interfaces.h>
#include <d3d/d3d_records.h>
#include <d3d/d3d_states.h>
#include <d3d/d3d_types.h>
#include <ddraw/ddraw.h>
