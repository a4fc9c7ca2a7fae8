#pragma once
// One name=value pair of a log record, written after the message.

#include <concepts>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <variant>

namespace zelto::core {

template <class T>
concept LogInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                     !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
                     !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;

// Holds views, like the arguments of a call: build it in the logging call itself, not ahead.
class LogField {
 public:
  using Value = std::variant<std::string_view, std::int64_t, std::uint64_t, bool, double>;

  LogField(std::string_view name, std::string_view value) : name_(name), value_(value) {}
  LogField(std::string_view name, const char* value)
      : name_(name), value_(std::string_view(value)) {}
  template <LogInteger I>
  LogField(std::string_view name, I value) : name_(name), value_(widen(value)) {}
  // A template so that pointers and other scalars do not turn into bool silently.
  template <std::same_as<bool> B>
  LogField(std::string_view name, B value) : name_(name), value_(value) {}
  template <std::floating_point F>
  LogField(std::string_view name, F value) : name_(name), value_(static_cast<double>(value)) {}

  std::string_view name() const { return name_; }
  const Value& value() const { return value_; }

 private:
  template <class I>
  static Value widen(I value) {
    if constexpr (std::is_signed_v<I>) {
      return static_cast<std::int64_t>(value);
    } else {
      return static_cast<std::uint64_t>(value);
    }
  }

  std::string_view name_;
  Value value_;
};

}  // namespace zelto::core
