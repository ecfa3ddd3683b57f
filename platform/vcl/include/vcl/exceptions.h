// The exceptions the framework and the system raise.
//
// Every one derives from Exception, whose Message() is the text a user sees
// (the application's exception display shows it). The hierarchy follows the
// families the system catches: file errors of string lists are stream errors,
// bitmap errors are graphic errors, and so on, so that a handler for a family
// also catches its members.
#pragma once

#include <exception>
#include <utility>

#include "vcl/ansi_string.h"

class Exception : public std::exception {
 public:
  explicit Exception(AnsiString message) : message_(std::move(message)) {}

  const AnsiString& Message() const { return message_; }
  void SetMessage(const AnsiString& message) { message_ = message; }

  const char* what() const noexcept override { return message_.c_str(); }

 private:
  AnsiString message_;
};

// A failure reported by an outside engine (the 3D engine's objects).
class EExternalException : public Exception {
 public:
  using Exception::Exception;
};

// A file that cannot be opened, read or written, or has a type the reader
// does not handle. ErrorCode is the operating system's code when there is one.
class EInOutError : public Exception {
 public:
  explicit EInOutError(AnsiString message, int error_code = 0)
      : Exception(std::move(message)), error_code_(error_code) {}
  int ErrorCode() const { return error_code_; }

 private:
  int error_code_;
};

// A value that cannot be converted or assigned to another kind of object.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A system resource (a handle, a device context, memory for pixels) that
// cannot be had.
class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};

// A picture file that is not a picture the reader understands.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

// An operation a picture cannot do in its present state (saving an empty
// bitmap, a canvas without a device).
class EInvalidGraphicOperation : public Exception {
 public:
  using Exception::Exception;
};

// An index out of range or a refused duplicate in a list.
class EListError : public Exception {
 public:
  using Exception::Exception;
};

class EStringListError : public Exception {
 public:
  using Exception::Exception;
};

// Errors of reading and writing files as streams.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};

class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

class EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

// A thread operation that cannot be done (starting a thread twice, waiting
// for a thread from itself).
class EThread : public Exception {
 public:
  using Exception::Exception;
};

// A component operation that cannot be done (a duplicate name).
class EComponentError : public Exception {
 public:
  using Exception::Exception;
};

// An operation a control cannot do in its state (a window for a control
// without a parent, focus for a hidden control).
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};
