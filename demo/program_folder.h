// The demos find the outside programs they start by name (the glasses
// helper "shutctl.exe", the 3DS converter "conv3ds") beside themselves first,
// as programs on the original platform find what lies in their own folder.
#pragma once

namespace pairdemo {

// Puts the folder of the running program in front of $PATH (once; nothing
// when that folder cannot be read).
void PutProgramFolderOnPath();

}  // namespace pairdemo
