// The FreeType library object that every face of the engine is made from.
//
// FreeType lets different faces be used from different threads, but creating
// and destroying faces changes the library's state, so those two steps take
// `mutex`. Each face keeps the library alive, whatever order the process
// tears its objects down in.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>
#include <string>

namespace win32 {

class FreeTypeLibrary {
 public:
  FreeTypeLibrary();
  ~FreeTypeLibrary();
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

  // Null when FreeType could not start; Error() says why.
  FT_Library Handle() const { return handle_; }
  const std::string& Error() const { return error_; }

  std::mutex& Mutex() { return mutex_; }

 private:
  FT_Library handle_ = nullptr;
  std::string error_;
  std::mutex mutex_;
};

// FreeType's message for an error code.
std::string FreeTypeErrorText(FT_Error error);

}  // namespace win32
