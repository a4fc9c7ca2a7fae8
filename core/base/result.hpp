/*
 * Carries either a success or an error as a return value, without exceptions for expected
 * failures. A function returns a plain value or fail(...), and both convert implicitly into the
 * Result; the caller tests ok() before reaching for either side. The void form keeps just the
 * error.
 */
#pragma once
// A value or an error, for C++20 (std::expected arrives with C++23).

#include <cassert>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace zelto::core {

// The distinct wrapper type tells an error from a value even when T and E are the same type.
template <class E>
struct Unexpected {
  E error;
};

// Wraps an error so that it converts into any Result<T, E>.
template <class E>
Unexpected<std::decay_t<E>> fail(E&& error) {
  return {std::forward<E>(error)};
}

template <class T, class E>
class [[nodiscard]] Result {
 public:
  using value_type = T;
  using error_type = E;

  // Result itself is excluded so that copying and moving use the ordinary constructors instead of
  // trying to build a T from a Result.
  template <class U = T>
  requires std::is_constructible_v<T, U&&> &&
      (!std::is_same_v<std::decay_t<U>, Result>)Result(U&& value)
      : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  // G may differ from E: fail("text") holds a const char*, which then constructs a std::string
  // error.
  template <class G>
  requires std::is_constructible_v<E, G&&> Result(Unexpected<G> error)
      : state_(std::in_place_index<1>, std::move(error.error)) {}

  // State is read by index, not by type, so Result<std::string, std::string> works.
  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Requires ok(). With asserts compiled out, std::get throws std::bad_variant_access on the wrong
  // side.
  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  // Chosen for an rvalue, as in `std::move(parsed).value()`: it lets the value be moved out, after
  // which the Result still reports ok().
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  E& error() & {
    assert(!ok());
    return std::get<1>(state_);
  }
  const E& error() const& {
    assert(!ok());
    return std::get<1>(state_);
  }
  E&& error() && {
    assert(!ok());
    return std::get<1>(std::move(state_));
  }

 private:
  std::variant<T, E> state_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  // A default-constructed object is success, since no error is set; `return {};` is enough.
  Result() = default;
  template <class G>
  requires std::is_constructible_v<E, G&&> Result(Unexpected<G> error)
      : error_(std::move(error.error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }

  // Call only when ok() is false: dereferencing an empty optional is undefined, and the assert is
  // the sole check.
  E& error() & {
    assert(!ok());
    return *error_;
  }
  const E& error() const& {
    assert(!ok());
    return *error_;
  }
  E&& error() && {
    assert(!ok());
    return std::move(*error_);
  }

 private:
  std::optional<E> error_;
};

}  // namespace zelto::core
