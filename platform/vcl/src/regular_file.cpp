#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vcl/exceptions.h"

namespace {

[[noreturn]] void Refuse(const char* action, const AnsiString& fileName, const char* why) {
  throw EFOpenError(AnsiString(action) + " file \"" + fileName + "\". " + why);
}

}  // namespace

win32::UniqueFd OpenRegularFile(const AnsiString& fileName) {
  win32::UniqueFd file(open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file) Refuse("Cannot open", fileName, std::strerror(errno));
  struct stat info {};
  if (fstat(file.get(), &info) != 0) Refuse("Cannot open", fileName, std::strerror(errno));
  if (!S_ISREG(info.st_mode)) Refuse("Cannot open", fileName, "It is not a regular file");
  return file;
}

AnsiString ReadRegularFile(const AnsiString& fileName) {
  const win32::UniqueFd file = OpenRegularFile(fileName);
  AnsiString text;
  char buffer[65536];
  while (true) {
    const ssize_t got = read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Refuse("Cannot read", fileName, std::strerror(errno));
    if (got == 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}
