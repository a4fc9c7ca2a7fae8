#pragma once
// The server's sign-in side for the session tests: accounts with passwords and optional
// one-time codes, issued access tokens, and the endpoints v1/auth/login, v1/auth/login/totp,
// v1/me, v1/auth/logout and v1/auth/sessions. Tests change the model between requests (revoke
// a token, expire the code tokens, make a route fail) to drive the client's failure roads.
//
// Threads: handlers run on the server thread; every member takes the model's mutex.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

struct AuthAccount {
  std::string id;  // UUID text
  std::string username;
  std::string email;
  std::string password;
  std::optional<std::string> totp_code;  // set: sign-in asks for this code
  bool must_change_password = false;
  std::string display_name = "Test Person";
  // The settings the account model changes; JSON texts where the record is an object.
  std::string locale = "en";
  bool last_seen_visible = true;
  std::optional<std::string> phone;
  std::optional<std::string> privacy_json;
  std::optional<std::string> custom_status_json;
  std::optional<std::string> photo_json;  // the profile photo's record {"id","updated_at"}
};

class AccountModel;

class AuthModel {
 public:
  void add_account(AuthAccount account);

  // The device id the next sessions name; a fresh one per session when unset.
  void set_session_device(std::string device_id);
  // Tokens already issued answer 401 with this code from now on.
  void revoke_token(const std::string& token, std::string_view code = "auth.session_revoked");
  // Every waiting code token answers "auth.mfa_token_invalid" from now on.
  void expire_mfa_tokens();
  // The next answer of this path is this one instead of the model's.
  void fail_next(std::string path, FakeResponse response);

  std::vector<std::string> issued_tokens() const;
  std::set<std::string> logged_out_tokens() const;

  FakeResponse login(const CapturedRequest& request);
  FakeResponse login_totp(const CapturedRequest& request);
  FakeResponse me(const CapturedRequest& request);
  FakeResponse logout(const CapturedRequest& request);
  FakeResponse sessions(const CapturedRequest& request);

  // For routes beside this model that ask for the account's password: none when the bearer
  // token's account has this one, else the answer (its 401, or 400 "password.current_wrong").
  std::optional<FakeResponse> refuse_password(const CapturedRequest& request,
                                              std::string_view password) const;
  // The id of the session whose bearer token made the request; none for a token not issued.
  std::optional<std::string> session_id(const CapturedRequest& request) const;
  // The (account id, device id) of a live access token: issued, neither revoked nor logged out.
  std::optional<std::pair<std::string, std::string>> token_owner(std::string_view token) const;
  // Sets or removes the account's profile photo.
  void set_photo(const std::string& account_id, std::optional<std::string> photo_json);

 private:
  // The account model shares the accounts, the tokens and the lock.
  friend class AccountModel;

  std::optional<FakeResponse> take_failure(const std::string& path);
  std::string issue_session(const AuthAccount& account);
  std::string me_json(const AuthAccount& account) const;
  // The account of a live bearer token, or the 401 answer.
  const AuthAccount* bearer_account(const CapturedRequest& request, FakeResponse& refusal) const;

  mutable std::mutex mutex_;
  std::vector<AuthAccount> accounts_;
  std::optional<std::string> device_id_;
  std::map<std::string, std::string> mfa_tokens_;       // code token -> account id
  std::map<std::string, std::string> tokens_;           // access token -> account id
  std::map<std::string, std::string> session_devices_;  // access token -> device id
  std::map<std::string, std::string> session_ids_;      // access token -> session id
  std::map<std::string, std::string> revoked_;          // access token -> code
  std::vector<std::string> issued_;
  std::set<std::string> logged_out_;
  std::map<std::string, std::vector<FakeResponse>> failures_;
  std::uint64_t counter_ = 0;
};

void install_auth_model(FakeServer& server, AuthModel& model);

}  // namespace zelto::fake
