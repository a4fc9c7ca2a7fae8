// The routes of the account model.

#include "tests/fake_server/account_model.hpp"

namespace zelto::fake {

// The registered lambdas keep a reference to the model, so it must stay alive for as long as the
// server can still call these routes.
void install_account_routes(FakeServer& server, AccountModel& model) {
  using Handler = FakeResponse (AccountModel::*)(const CapturedRequest&);
  struct Route {
    const char* method;
    const char* path;
    Handler handler;
  };
  // An endpoint with a fixed path needs one row here, and its method must match the Handler
  // signature.
  const Route routes[] = {
      {"GET", "v1/signup/config", &AccountModel::signup_config},
      {"POST", "v1/signup/email", &AccountModel::signup_email},
      {"POST", "v1/signup/verify", &AccountModel::signup_verify},
      {"POST", "v1/signup/waitlist", &AccountModel::signup_waitlist},
      {"POST", "v1/signup/complete", &AccountModel::signup_complete},
      {"POST", "v1/auth/password/forgot", &AccountModel::password_forgot},
      {"POST", "v1/auth/password/reset", &AccountModel::password_reset},
      {"POST", "v1/auth/password", &AccountModel::password_change},
      {"POST", "v1/me/delete", &AccountModel::delete_account},
      {"POST", "v1/auth/totp/setup", &AccountModel::totp_setup},
      {"POST", "v1/auth/totp/enable", &AccountModel::totp_enable},
      {"DELETE", "v1/auth/totp", &AccountModel::totp_disable},
      {"PATCH", "v1/me", &AccountModel::patch_me},
      {"PUT", "v1/me/status", &AccountModel::put_status},
      {"DELETE", "v1/me/status", &AccountModel::delete_status},
      {"GET", "v1/me/username/available", &AccountModel::username_available},
      {"PUT", "v1/me/username", &AccountModel::change_username},
  };
  for (const Route& route : routes) {
    // The member pointer is copied into the lambda because the table is local: a captured
    // reference to the row would dangle by the time a request arrives.
    server.route(route.method, route.path,
                 [&model, handler = route.handler](const CapturedRequest& r) {
                   return (model.*handler)(r);
                 });
  }
  // The session id is part of the path, so this route is a pattern outside the table; for
  // v1/auth/sessions/abc the handler reads abc from segments[0].
  server.route_pattern("DELETE", "v1/auth/sessions/*",
                       [&model](const CapturedRequest& r) { return model.revoke_session(r); });
}

}  // namespace zelto::fake
