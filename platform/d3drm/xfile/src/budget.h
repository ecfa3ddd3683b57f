// The bytes a read of one file may still build, charged as it builds them.
//
// The charges are estimates of what each built thing occupies (its object,
// the text it holds), not an account of the allocator's own bookkeeping; the
// budget's proportion to the input leaves room for that.
#pragma once

#include <xfile/reader.h>

#include <cstddef>

namespace xfile::detail {

class Budget {
 public:
  explicit Budget(std::size_t bytes) : left_(bytes) {}

  // Takes `bytes` from what is left; false (and nothing taken) when they are
  // more than that.
  [[nodiscard]] bool Charge(std::size_t bytes) {
    if (bytes > left_) return false;
    left_ -= bytes;
    return true;
  }
  std::size_t left() const { return left_; }

 private:
  std::size_t left_;
};

// The whole budget of a file of `inputBytes` bytes under `limits`.
std::size_t BudgetFor(std::size_t inputBytes, const ReadLimits& limits);

}  // namespace xfile::detail
