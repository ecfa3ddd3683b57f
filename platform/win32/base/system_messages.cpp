// The English texts of the system's error codes.
#include "system_messages.h"

#include <win32/error.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace win32 {
namespace {

// Turns an error code into an English line ending in CR LF. The texts sit in a constant table
// sorted by code, whose order is checked at compile time because the lookup is a binary search.
// SystemMessageText tries the code as given, then the low word of an HRESULT that wraps a Windows
// code, and at last builds a generic line with the number, so the caller gets some text for every
// code. The table is never written, so lookups need no lock.
struct SystemMessage {
  // The order follows this number, not the constant's name, so a new entry goes where its numeric
  // value belongs.
  DWORD code;
  // Views a string literal, which lives as long as the program, so nothing is copied until a
  // message is asked for. The line end is left out here and added by SystemMessageText.
  // FormatMessageA later expands the text as a message, so a percent sign in it would be read as
  // an escape or an insert.
  std::string_view text;
};

// Sorted by code, for the binary search below.
constexpr std::array kSystemMessages = {
    SystemMessage{ERROR_SUCCESS, "The operation completed successfully."},
    SystemMessage{ERROR_INVALID_FUNCTION, "Incorrect function."},
    SystemMessage{ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    SystemMessage{ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    SystemMessage{ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    SystemMessage{ERROR_ACCESS_DENIED, "Access is denied."},
    SystemMessage{ERROR_INVALID_HANDLE, "The handle is invalid."},
    SystemMessage{ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    SystemMessage{ERROR_BAD_ENVIRONMENT, "The environment is incorrect."},
    SystemMessage{ERROR_BAD_FORMAT, "An attempt was made to load a program with an incorrect format."},
    SystemMessage{ERROR_INVALID_ACCESS, "The access code is invalid."},
    SystemMessage{ERROR_INVALID_DATA, "The data is invalid."},
    SystemMessage{ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    SystemMessage{ERROR_INVALID_DRIVE, "The system cannot find the drive specified."},
    SystemMessage{ERROR_NO_MORE_FILES, "There are no more files."},
    SystemMessage{ERROR_WRITE_PROTECT, "The media is write protected."},
    SystemMessage{ERROR_NOT_READY, "The device is not ready."},
    SystemMessage{ERROR_CRC, "Data error (cyclic redundancy check)."},
    SystemMessage{ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    SystemMessage{ERROR_READ_FAULT, "The system cannot read from the specified device."},
    SystemMessage{ERROR_GEN_FAILURE, "A device attached to the system is not functioning."},
    SystemMessage{ERROR_SHARING_VIOLATION,
                  "The process cannot access the file because it is being used by another process."},
    SystemMessage{ERROR_LOCK_VIOLATION,
                  "The process cannot access the file because another process has locked a portion of the file."},
    SystemMessage{ERROR_HANDLE_EOF, "Reached the end of the file."},
    SystemMessage{ERROR_HANDLE_DISK_FULL, "The disk is full."},
    SystemMessage{ERROR_NOT_SUPPORTED, "The request is not supported."},
    SystemMessage{ERROR_FILE_EXISTS, "The file exists."},
    SystemMessage{ERROR_CANNOT_MAKE, "The directory or file cannot be created."},
    SystemMessage{ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    SystemMessage{ERROR_BROKEN_PIPE, "The pipe has been ended."},
    SystemMessage{ERROR_OPEN_FAILED, "The system cannot open the device or file specified."},
    SystemMessage{ERROR_BUFFER_OVERFLOW, "The file name is too long."},
    SystemMessage{ERROR_DISK_FULL, "There is not enough space on the disk."},
    SystemMessage{ERROR_CALL_NOT_IMPLEMENTED, "This function is not supported on this system."},
    SystemMessage{ERROR_SEM_TIMEOUT, "The semaphore timeout period has expired."},
    SystemMessage{ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    SystemMessage{ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    SystemMessage{ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
    SystemMessage{ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
    SystemMessage{ERROR_NEGATIVE_SEEK, "An attempt was made to move the file pointer before the beginning of the file."},
    SystemMessage{ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    SystemMessage{ERROR_BAD_ARGUMENTS, "One or more arguments are not correct."},
    SystemMessage{ERROR_BAD_PATHNAME, "The specified path is invalid."},
    SystemMessage{ERROR_BUSY, "The requested resource is in use."},
    SystemMessage{ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    SystemMessage{ERROR_BAD_EXE_FORMAT, "The program is not a valid application."},
    SystemMessage{ERROR_ENVVAR_NOT_FOUND, "The system could not find the environment option that was entered."},
    SystemMessage{ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    SystemMessage{ERROR_NO_DATA, "The pipe is being closed."},
    SystemMessage{ERROR_MORE_DATA, "More data is available."},
    SystemMessage{258, "The wait operation timed out."},
    SystemMessage{ERROR_NO_MORE_ITEMS, "No more data is available."},
    SystemMessage{ERROR_DIRECTORY, "The directory name is invalid."},
    SystemMessage{ERROR_NOT_OWNER, "Attempt to release mutex not owned by caller."},
    SystemMessage{ERROR_TOO_MANY_POSTS, "Too many posts were made to a semaphore."},
    SystemMessage{ERROR_MR_MID_NOT_FOUND,
                  "The system cannot find message text for the message number in the message file."},
    SystemMessage{ERROR_INVALID_ADDRESS, "Attempt to access invalid address."},
    SystemMessage{ERROR_ARITHMETIC_OVERFLOW, "Arithmetic result exceeded 32 bits."},
    SystemMessage{ERROR_PIPE_CONNECTED, "There is a process on other end of the pipe."},
    SystemMessage{ERROR_OPERATION_ABORTED,
                  "The I/O operation has been aborted because of either a thread exit or an application request."},
    SystemMessage{ERROR_IO_PENDING, "Overlapped I/O operation is in progress."},
    SystemMessage{ERROR_NOACCESS, "Invalid access to memory location."},
    SystemMessage{ERROR_INVALID_FLAGS, "Invalid flags."},
    SystemMessage{ERROR_CANTOPEN, "The configuration registry key could not be opened."},
    SystemMessage{ERROR_CANTREAD, "The configuration registry key could not be read."},
    SystemMessage{ERROR_CANTWRITE, "The configuration registry key could not be written."},
    SystemMessage{ERROR_REGISTRY_CORRUPT, "The registry is corrupted."},
    SystemMessage{ERROR_KEY_DELETED, "Illegal operation attempted on a registry key that has been marked for deletion."},
    SystemMessage{ERROR_SERVICE_DOES_NOT_EXIST, "The specified service does not exist as an installed service."},
    SystemMessage{ERROR_DLL_INIT_FAILED, "A dynamic link library (DLL) initialization routine failed."},
    SystemMessage{ERROR_NOT_FOUND, "Element not found."},
    SystemMessage{ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle."},
    SystemMessage{ERROR_INVALID_MENU_HANDLE, "Invalid menu handle."},
    SystemMessage{ERROR_INVALID_CURSOR_HANDLE, "Invalid cursor handle."},
    SystemMessage{ERROR_CANNOT_FIND_WND_CLASS, "Cannot find window class."},
    SystemMessage{ERROR_WINDOW_OF_OTHER_THREAD, "Invalid window; it belongs to other thread."},
    SystemMessage{ERROR_CLASS_ALREADY_EXISTS, "Class already exists."},
    SystemMessage{ERROR_CLASS_DOES_NOT_EXIST, "Class does not exist."},
    SystemMessage{ERROR_INVALID_INDEX, "Invalid index."},
    SystemMessage{ERROR_INVALID_ICON_HANDLE, "Invalid icon handle."},
    SystemMessage{ERROR_TIMEOUT, "This operation returned because the timeout period expired."},
    SystemMessage{ERROR_INVALID_PIXEL_FORMAT, "The pixel format is invalid."},
};

// Runs in the compiler for the static_assert below. The comparison is >=, so two entries with the
// same code fail as well as two in the wrong order; of such a pair the search could only ever
// return the first.
constexpr bool IsSortedByCode() {
  // Starts at 1 because each entry is compared with the one before it.
  for (std::size_t i = 1; i < kSystemMessages.size(); ++i)
    if (kSystemMessages[i - 1].code >= kSystemMessages[i].code) return false;
  return true;
}
// An entry added in the wrong place stops the build. Without this, the binary search could miss
// codes that are in the table, and they would come out as unknown errors.
static_assert(IsSortedByCode(), "kSystemMessages must stay sorted by code");

// Gives a pointer into the constant table, valid for the whole run and not to be freed, or null
// when the code has no entry.
const SystemMessage* Find(DWORD code) {
  // Finds the first entry whose code is not below the wanted one, which need not be a match. Code
  // 7 has no entry, so the search stops at ERROR_NOT_ENOUGH_MEMORY, which is 8.
  const auto it = std::lower_bound(kSystemMessages.begin(), kSystemMessages.end(), code,
                                   [](const SystemMessage& m, DWORD c) { return m.code < c; });
  // The end test comes first, since a code above the last entry yields end(), which must not be
  // dereferenced. The equality test then turns a near miss, such as 8 found for 7, into null.
  return it != kSystemMessages.end() && it->code == code ? &*it : nullptr;
}

}  // namespace

// The exact code goes first, so the low word is used only when the full value has no entry.
// 0x80070005 is not in the table; its upper half is 0x8007, so the lookup is repeated with 5 and
// gives "Access is denied." A code with another upper half, such as 0x80040005, is not shortened
// and gets the generic line.
std::string SystemMessageText(DWORD code) {
  const SystemMessage* message = Find(code);
  // An HRESULT made from a Windows code (FACILITY_WIN32) reads as that code.
  if (message == nullptr && (code & 0xFFFF0000u) == 0x80070000u) message = Find(code & 0xFFFF);
  // The view is made into a string first because the line end is appended to it; the caller gets
  // its own copy.
  if (message != nullptr) return std::string(message->text) + "\r\n";
  // Ample for the longest result: with a 32-bit code, ten decimal and eight hex digits make 40
  // characters and the terminating null.
  char text[96];
  // The casts match %lu and %lX whatever integer type DWORD is. The code is printed as it was
  // passed in, even after a failed try with its low word: 0x80070007 shows as 2147942407
  // (0x80070007), not as 7. Small codes are padded to eight hex digits, so 7 shows as 0x00000007.
  std::snprintf(text, sizeof text, "Unknown error %lu (0x%08lX).\r\n", static_cast<unsigned long>(code),
                static_cast<unsigned long>(code));
  // The return type makes this a std::string copy, so nothing points into the local array after
  // the return.
  return text;
}

}  // namespace win32
