#pragma once
// The scenario server's world for encrypted chats: the accounts alice ("alice-password") and bob
// ("bob-password", who reads the page in Arabic) and nothing between them yet, so that their first
// direct chat starts encrypted. The key service (key_service.hpp) is on in this world alone, its
// chats' encryption in mode "dms", and follows the sessions the sign-in model issues.

#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/key_service.hpp"

namespace zelto::fake {

void fill_encrypted_world(AuthModel& auth, ChatModel& chats, KeyService& keys);

}  // namespace zelto::fake
