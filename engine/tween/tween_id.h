// What a tween can be named by for a later kill: nothing, an integer, a text or an object's address.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class TweenId {
 public:
  TweenId() = default;
  template <std::integral I>
  TweenId(I value) : value_(static_cast<std::int64_t>(value)) {}  // NOLINT: implicit on purpose
  TweenId(const char* text) : value_(std::string(text ? text : "")) {}
  TweenId(std::string_view text) : value_(std::string(text)) {}
  TweenId(std::string text) : value_(std::move(text)) {}
  TweenId(const void* object) : value_(object) {}

  bool Empty() const { return std::holds_alternative<std::monostate>(value_); }
  bool operator==(const TweenId&) const = default;

 private:
  std::variant<std::monostate, std::int64_t, std::string, const void*> value_;
};

}  // namespace engine
