// Files by name.
#pragma once

#include <win32/types.h>

// Removes the file. FALSE with ERROR_FILE_NOT_FOUND when there is none,
// ERROR_PATH_NOT_FOUND when its folder is missing, ERROR_ACCESS_DENIED
// for a folder or a file this user may not remove.
BOOL DeleteFileA(LPCSTR fileName);
