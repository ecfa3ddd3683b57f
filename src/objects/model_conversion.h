// Converting a 3DS file into a DirectX file with the outside program
// conv3ds, as TD3Visuals::Add does for a ".3ds" name.
//
// The program is started by name (found on PATH) with an argument vector,
// never a shell: conv3ds -m -o <out> <file>, a file name that starts with
// '-' passed as "./<file>" so that it cannot read as an option. <out> is
// "$$$.x" in a folder of this process's own (mode 0700, in the private run
// directory), deleted before each conversion. The caller waits for the
// program to end (20 seconds at most; one that runs longer is killed), and
// a program that fails leaves no file behind.
#pragma once

#include <vcl/ansi_string.h>

// The name of the converted file, which exists when the conversion worked;
// the caller loads it and reports a missing file as its load error.
AnsiString Convert3dsFile(const AnsiString& fileName);

// The folder that holds this process's "$$$.x"; empty when none can be made.
AnsiString ConversionFolder();
