#include "core/session/auth_state.hpp"

namespace zelto::core {

const Me* AuthState::me() const {
  if (const auto* state = std::get_if<MustChangePassword>(&value)) return &state->me;
  if (const auto* state = std::get_if<SignedIn>(&value)) return &state->me;
  return nullptr;
}

void write_json(json::Writer& writer, SignOutReason reason) {
  writer.value(reason == SignOutReason::session_ended ? "session_ended" : "code_expired");
}

namespace {

struct AuthStateWriter {
  json::Writer& w;

  void operator()(const AuthState::SignedOut& state) const {
    w.field("kind", "signed_out");
    w.field("reason", state.reason);
  }
  void operator()(const AuthState::NeedsCode&) const { w.field("kind", "needs_code"); }
  void operator()(const AuthState::MustChangePassword& state) const {
    w.field("kind", "must_change_password");
    w.field("me", state.me);
    w.field("needs_current", state.needs_current);
  }
  void operator()(const AuthState::SignedIn& state) const {
    w.field("kind", "signed_in");
    w.field("me", state.me);
  }
};

}  // namespace

void write_json(json::Writer& writer, const AuthState& state) {
  writer.begin_object();
  std::visit(AuthStateWriter{writer}, state.value);
  writer.end_object();
}

void auth_state_write(const AuthState& state, std::string& out) { out += json::to_json(state); }

}  // namespace zelto::core
