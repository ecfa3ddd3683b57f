// The instruction set that the pixel stages of a translation unit are built
// for. The stage headers put their functions in an inline namespace of this
// name, so that the same templates built for two instruction sets are two
// sets of functions and the linker never takes one for the other. Only the
// file that builds the wider stages defines it first.
#pragma once

#ifndef RASTER_ISA
#define RASTER_ISA baseline
#endif
