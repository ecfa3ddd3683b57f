// String and file-name helpers of the framework's run-time library.
#pragma once

#include "vcl/ansi_string.h"

// The part after the last '/' or '\\' (the folder stripped).
AnsiString ExtractFileName(const AnsiString& path);
// The folder part, its separator included ("" for a bare name).
AnsiString ExtractFilePath(const AnsiString& path);
// The extension with its dot ("" when the name has none).
AnsiString ExtractFileExt(const AnsiString& path);
// True for an existing regular file (not a folder).
bool FileExists(const AnsiString& path);

AnsiString IntToStr(long long value);
// EConvertError "'text' is not a valid integer value" for anything else.
int StrToInt(const AnsiString& text);
int StrToIntDef(const AnsiString& text, int fallback);

AnsiString UpperCase(const AnsiString& text);
AnsiString LowerCase(const AnsiString& text);

// printf-style formatting into an AnsiString.
[[gnu::format(printf, 1, 2)]] AnsiString Format(const char* format, ...);
