#pragma once
// The error of every core and server operation. What the rest of the program sees of it is its
// dotted code; the messages of the local variants stay in the log and never reach the page.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "base/result.hpp"

namespace zelto::core {

// The floor's value-or-error type, under the names the core has always used.
using base::fail;
using base::Result;
using base::Unexpected;

class CoreError {
 public:
  // An answer of the server, or a check made here that reports a code of the server's
  // vocabulary (then with status 400 and no request id).
  struct Api {
    std::string code;
    std::optional<std::string> request_id;
    std::uint16_t status = 0;
  };
  struct Offline {};
  struct Timeout {};
  struct Tls {};
  struct Protocol {
    std::string message;
  };
  struct Storage {
    std::string message;
  };
  struct BadConfig {
    std::string message;
  };
  struct WrongState {};
  struct Coded {
    std::string code;
  };
  using Variant =
      std::variant<Api, Offline, Timeout, Tls, Protocol, Storage, BadConfig, WrongState, Coded>;

  template <class V>
  requires std::is_constructible_v<Variant, V&&> &&
      (!std::is_same_v<std::remove_cvref_t<V>, CoreError>)CoreError(V&& variant)
      : variant_(std::forward<V>(variant)) {}

  static CoreError api(std::string code, std::optional<std::string> request_id,
                       std::uint16_t status) {
    return Api{std::move(code), std::move(request_id), status};
  }
  // A client-side check reported in the server's vocabulary.
  static CoreError api_local(std::string_view code) {
    return Api{std::string(code), std::nullopt, 400};
  }
  static CoreError offline() { return Offline{}; }
  static CoreError timeout() { return Timeout{}; }
  static CoreError tls() { return Tls{}; }
  static CoreError protocol(std::string message) { return Protocol{std::move(message)}; }
  static CoreError storage(std::string message) { return Storage{std::move(message)}; }
  static CoreError bad_config(std::string message) { return BadConfig{std::move(message)}; }
  static CoreError wrong_state() { return WrongState{}; }

  const Variant& variant() const { return variant_; }
  template <class V>
  bool is() const {
    return std::holds_alternative<V>(variant_);
  }
  template <class V>
  const V* get_if() const {
    return std::get_if<V>(&variant_);
  }

  // The plain-words message of the local variants, for log lines; empty for the others.
  std::string_view message() const;

 private:
  Variant variant_;
};

// The code of the error: the carried code of `Api` and `Coded` as it is, a fixed code otherwise.
// The view lives as long as the error.
std::string_view err_code(const CoreError& error);

// The `Coded` variant with a copy of the given code (the empty text included).
CoreError err_from_code(std::string_view code);

template <class T>
using CoreResult = Result<T, CoreError>;

}  // namespace zelto::core
