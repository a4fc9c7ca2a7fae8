#pragma once
// A value or an error. A function returns its value or its error as they are; the caller asks
// ok() before it reads either.

#include <cassert>
#include <optional>
#include <utility>
#include <variant>

#include "chat-e2e/crypto/error.hpp"

namespace zelto::crypto {

template <class T, class E = Error>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }

  T& value() & { return checked<0>(); }
  const T& value() const& { return const_cast<Result*>(this)->template checked<0>(); }
  T&& value() && { return std::move(checked<0>()); }
  const E& error() const { return const_cast<Result*>(this)->template checked<1>(); }
  E&& take_error() { return std::move(checked<1>()); }

 private:
  template <std::size_t index>
  auto& checked() {
    assert(state_.index() == index);
    return std::get<index>(state_);
  }

  std::variant<T, E> state_;
};

// Success without a value, or an error.
template <class E = Error>
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(E error) : error_(std::move(error)) {}

  bool ok() const { return !error_; }
  const E& error() const {
    assert(error_);
    return *error_;
  }
  E&& take_error() {
    assert(error_);
    return std::move(*error_);
  }

 private:
  std::optional<E> error_;
};

}  // namespace zelto::crypto
