#pragma once
// What the page knows about who is signed in: the sign-in state published on every change and
// answered by every account command, and its compact JSON form (the "qz://auth" payload).

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "core/json/json_writer.hpp"
#include "core/records/me.hpp"

namespace zelto::core {

enum class SignOutReason : std::uint8_t { session_ended, code_expired };

struct AuthState {
  struct SignedOut {
    std::optional<SignOutReason> reason;
    friend bool operator==(const SignedOut&, const SignedOut&) = default;
  };
  struct NeedsCode {
    friend bool operator==(const NeedsCode&, const NeedsCode&) = default;
  };
  struct MustChangePassword {
    Me me;
    bool needs_current = false;
    friend bool operator==(const MustChangePassword&, const MustChangePassword&) = default;
  };
  struct SignedIn {
    Me me;
    friend bool operator==(const SignedIn&, const SignedIn&) = default;
  };
  using Variant = std::variant<SignedOut, NeedsCode, MustChangePassword, SignedIn>;

  Variant value = SignedOut{};

  static AuthState signed_out(std::optional<SignOutReason> reason = std::nullopt) {
    return {SignedOut{reason}};
  }
  static AuthState needs_code() { return {NeedsCode{}}; }
  static AuthState must_change_password(Me me, bool needs_current) {
    return {MustChangePassword{std::move(me), needs_current}};
  }
  static AuthState signed_in(Me me) { return {SignedIn{std::move(me)}}; }

  template <class V>
  bool is() const {
    return std::holds_alternative<V>(value);
  }
  // The `Me` of must_change_password and signed_in.
  const Me* me() const;

  friend bool operator==(const AuthState&, const AuthState&) = default;
};

void write_json(json::Writer& writer, SignOutReason reason);
// {"kind":...} with the tag first; the reason of signed_out is written as null, never left out.
void write_json(json::Writer& writer, const AuthState& state);
// Appends the compact JSON text of `state` to `out`.
void auth_state_write(const AuthState& state, std::string& out);

}  // namespace zelto::core
