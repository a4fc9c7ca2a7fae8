/*
 * Seeds two accounts into the sign-in, chat and key models under the same ids, and ties key
 * requests to sign-in tokens.
 */
#include "tests/fake_server/encrypted_world.hpp"

#include <utility>

#include "tests/fake_server/alice_world.hpp"

namespace zelto::fake {

void fill_encrypted_world(AuthModel& auth, ChatModel& chats, KeyService& keys) {
  auth.add_account({alice_id, "alice", "alice@example.com", "alice-password", std::nullopt, false,
                    "Alice Example"});
  AuthAccount bob{bob_id,       "bob", "bob@example.com", "bob-password",
                  std::nullopt, false, "Bob Example"};
  bob.locale = "ar";
  auth.add_account(std::move(bob));
  chats.add_user({alice_id, "alice", "Alice Example"});
  chats.add_user({bob_id, "bob", "Bob Example"});
  // Starting over asks for the account's password.
  keys.set_password(alice_id, "alice-password");
  keys.set_password(bob_id, "bob-password");
  // The lookup keeps a reference to auth and asks it anew for each token, so auth must outlive
  // every lookup that keys makes.
  keys.set_session_lookup([&auth](std::string_view token) { return auth.token_owner(token); });
}

}  // namespace zelto::fake
