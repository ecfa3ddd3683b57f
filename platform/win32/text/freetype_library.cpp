/*
 * Starts and stops FreeType, keeping a failed start as a null handle with a message.
 */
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

std::string FreeTypeErrorText(FT_Error error) {
  // FreeType built without error strings returns null here, which leaves only the number.
  if (const char* text = FT_Error_String(error)) return text;
  return "FreeType error " + std::to_string(error);
}

}  // namespace win32
