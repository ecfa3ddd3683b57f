// scenedemo finds the programs it starts by name (the 3DS converter
// "conv3ds", the glasses helper "shutctl.exe") beside itself first, as
// programs on the original platform find what lies in their own folder.
// (pairdemo leaves $PATH as it is given: scripts/demo.sh puts the build's
// programs on it, and its tests put stand-ins there.)
#pragma once

namespace pairdemo {

// Puts the folder of the running program in front of $PATH (once; nothing
// when that folder cannot be read).
void PutProgramFolderOnPath();

}  // namespace pairdemo
