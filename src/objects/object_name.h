// The name of a retained-mode object, read at its real size.
#pragma once

#include <d3drm/d3drm_object.h>
#include <vcl/ansi_string.h>

// The object's name; empty when it has none or it cannot be read.
AnsiString ObjectName(IDirect3DRMObject* object);
