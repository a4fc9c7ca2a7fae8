#pragma once
// The server's account side for the account tests, beside the sign-in model and over its
// accounts and tokens: the sign-up policy, the codes it would mail (the test reads them here),
// sign-up tokens, password reset, two-step sign-in with a code the test sets, signing other
// sessions out, the profile, status and username changes, password change and deletion.
//
// Threads: handlers run on the server thread; every member takes the sign-in model's mutex.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

class AccountModel {
 public:
  // `auth` must outlive the model.
  explicit AccountModel(AuthModel& auth) : auth_(auth) {}

  // The JSON text of GET v1/signup/config.
  void set_signup_config(std::string config);
  // The code the server would have mailed to this address (sign-up or reset); empty if none.
  std::string mailed_code(const std::string& email) const;
  // Every code mailed from now on is this one (the demo's, which has no mail to read); none: a
  // fresh one each time.
  void set_mailed_code(std::optional<std::string> code);
  // Every sign-up token handed out so far answers "signup.token_invalid" from now on.
  void expire_signup_tokens();
  // The code an authenticator would show for the secret of the next set-up.
  void set_totp_code(std::string code);
  // The recovery codes of the next enable.
  std::vector<std::string> recovery_codes() const;
  std::vector<std::string> waitlist() const;
  bool account_exists(const std::string& id) const;

  FakeResponse signup_config(const CapturedRequest& request);
  FakeResponse signup_email(const CapturedRequest& request);
  FakeResponse signup_verify(const CapturedRequest& request);
  FakeResponse signup_waitlist(const CapturedRequest& request);
  FakeResponse signup_complete(const CapturedRequest& request);
  FakeResponse password_forgot(const CapturedRequest& request);
  FakeResponse password_reset(const CapturedRequest& request);
  FakeResponse password_change(const CapturedRequest& request);
  FakeResponse delete_account(const CapturedRequest& request);
  FakeResponse totp_setup(const CapturedRequest& request);
  FakeResponse totp_enable(const CapturedRequest& request);
  FakeResponse totp_disable(const CapturedRequest& request);
  FakeResponse revoke_session(const CapturedRequest& request);  // segments[0]: session id
  FakeResponse patch_me(const CapturedRequest& request);
  FakeResponse put_status(const CapturedRequest& request);
  FakeResponse delete_status(const CapturedRequest& request);
  FakeResponse username_available(const CapturedRequest& request);
  FakeResponse change_username(const CapturedRequest& request);

 private:
  // The account of a live bearer token (the caller holds the lock), or the 401 answer.
  AuthAccount* bearer(const CapturedRequest& request, FakeResponse& refusal);
  bool username_taken(std::string_view username) const;
  // The caller holds the lock.
  std::string next_mail_code(std::uint64_t base);

  AuthModel& auth_;
  std::string signup_config_ = R"({"mode":"open","waitlist":false,"open_until":null})";
  std::map<std::string, std::string> mailed_;  // e-mail -> code
  std::optional<std::string> fixed_mail_code_;
  std::map<std::string, std::string> signup_tokens_;  // token -> e-mail
  std::set<std::string> expired_signup_tokens_;
  std::string totp_code_ = "123456";
  std::set<std::string> totp_pending_;  // account ids in set-up
  std::vector<std::string> waitlist_;
  std::uint64_t counter_ = 0;
};

void install_account_routes(FakeServer& server, AccountModel& model);

}  // namespace zelto::fake
