// The answer of every .x file operation: a value, or an error that says why.
//
// The library never throws for bad input. A caller that speaks HRESULT maps
// the error kind onto its own codes (a missing file onto "file not found",
// everything the bytes themselves got wrong onto "bad file").
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace xfile {

enum class ErrorKind {
  FileNotFound,     // the file to read does not exist or cannot be opened
  BadFile,          // the bytes are not a well-formed .x file, or break a limit
  InvalidArgument,  // what was asked to be written cannot be expressed in the format
  WriteFailed,      // the file system refused to store the result
};

struct Error {
  ErrorKind kind = ErrorKind::BadFile;
  std::string message;
};

// Either a T or an Error.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Only when ok().
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Only when !ok().
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

// The answer of an operation that gives nothing back but success.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_; }

 private:
  Error error_;
  bool failed_ = false;
};

inline Error BadFile(std::string message) { return {ErrorKind::BadFile, std::move(message)}; }

}  // namespace xfile
