#include "freetype_library.h"

namespace win32 {

FreeTypeLibrary::FreeTypeLibrary() {
  if (const FT_Error error = FT_Init_FreeType(&handle_)) {
    handle_ = nullptr;
    error_ = "FreeType could not start: " + FreeTypeErrorText(error);
  }
}

FreeTypeLibrary::~FreeTypeLibrary() {
  if (handle_) FT_Done_FreeType(handle_);
}

// FreeType keeps its messages only when it was built to; these are the
// errors a font folder gives most often.
std::string FreeTypeErrorText(FT_Error error) {
  if (const char* text = FT_Error_String(error)) return text;
  switch (error) {
    case FT_Err_Cannot_Open_Resource: return "cannot open the file";
    case FT_Err_Unknown_File_Format: return "not a font file";
    case FT_Err_Invalid_File_Format: return "a broken font file";
    default: return "FreeType error " + std::to_string(error);
  }
}

}  // namespace win32
