// The outcome of reading a record from text: the record, or a message that says what was wrong.
#pragma once

#include <string>
#include <utility>

namespace engine {

template <typename T>
class ReadResult {
 public:
  ReadResult(T value) : value_(std::move(value)), ok_(true) {}  // NOLINT: a result is made from its value
  static ReadResult Failure(std::string error) {
    ReadResult r{T{}};
    r.ok_ = false;
    r.error_ = std::move(error);
    return r;
  }

  bool Ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  // The record read; on failure a default-made one.
  const T& Value() const& { return value_; }
  T&& Value() && { return std::move(value_); }
  // Empty on success.
  const std::string& Error() const { return error_; }

 private:
  T value_;
  bool ok_ = false;
  std::string error_;
};

}  // namespace engine
