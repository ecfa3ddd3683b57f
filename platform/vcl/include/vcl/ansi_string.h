// The framework's string type.
//
// The system's code passes names, messages and file names as AnsiString. Here
// that is a plain std::string of 8-bit characters: the operations the system
// needs (concatenation, c_str, comparison) are std::string's own.
#pragma once

#include <string>

using AnsiString = std::string;
using String = AnsiString;
