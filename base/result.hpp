#pragma once
// A value or an error, for C++20 (std::expected arrives with C++23), and the unwrap helpers that
// pass an error on from plain (non-coroutine) code.
//
// A function answers its value as it is and its error through fail():
//
//   Result<Key, Error> derive(...) {
//     if (bad) return fail(Error{...});
//     return key;
//   }
//
// A caller that only passes a failure on unwraps with ZELTO_TRY, or ZELTO_TRY_VOID when it has no
// use for the value:
//
//   ZELTO_TRY(auto key, derive(...));    // on failure: return fail(error)
//   ZELTO_TRY_VOID(store(key));          // the same, for a result whose value is not needed
//
// Each returns the error as it is: a function of another error type converts it itself,
// explicitly, as every layer's conversion is a rule of its own. Both use `return`, so they do not
// serve coroutines, which must `co_return`.

#include <cassert>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace zelto::base {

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
class Result;

namespace detail {
template <class U>
inline constexpr bool is_result_or_failure = false;
template <class T, class E>
inline constexpr bool is_result_or_failure<Result<T, E>> = true;
template <class E>
inline constexpr bool is_result_or_failure<Unexpected<E>> = true;
}  // namespace detail

template <class T, class E>
class [[nodiscard]] Result {
 public:
  using value_type = T;
  using error_type = E;

  // Never from another result: a Result<bool> would take a result's ok() for its value.
  template <class U = T>
  requires std::is_constructible_v<T, U&&> &&
      (!detail::is_result_or_failure<std::decay_t<U>>)Result(U&& value)
      : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  template <class G>
  requires std::is_constructible_v<E, G&&> Result(Unexpected<G> error)
      : state_(std::in_place_index<1>, std::move(error.error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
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

  Result() = default;
  template <class G>
  requires std::is_constructible_v<E, G&&> Result(Unexpected<G> error)
      : error_(std::move(error.error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }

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

}  // namespace zelto::base

#define ZELTO_TRY_JOIN_(a, b) a##b
#define ZELTO_TRY_NAME_(counter) ZELTO_TRY_JOIN_(zelto_try_result_, counter)
#define ZELTO_TRY_WITH_(result, decl, ...)                                 \
  auto result = (__VA_ARGS__);                                             \
  if (!result.ok()) return ::zelto::base::fail(std::move(result).error()); \
  decl = std::move(result).value()

// `decl` (a declaration, or a variable to assign) takes the value of the expression's result; a
// failure returns its error from the enclosing function. The expression may hold commas.
#define ZELTO_TRY(decl, ...) ZELTO_TRY_WITH_(ZELTO_TRY_NAME_(__COUNTER__), decl, __VA_ARGS__)

// Returns the error of the expression's result from the enclosing function; its value, if it has
// one, is dropped.
#define ZELTO_TRY_VOID(...)                                                \
  do {                                                                     \
    if (auto zelto_try_result_ = (__VA_ARGS__); !zelto_try_result_.ok()) { \
      return ::zelto::base::fail(std::move(zelto_try_result_).error());    \
    }                                                                      \
  } while (false)
