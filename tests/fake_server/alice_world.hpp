#pragma once
// The scenario server's first world, for the real-program tests: the accounts alice (password
// "alice-password") and bob, the person dana (found by username), a direct chat and a group with
// a few messages; and, for measuring, many groups of bob's with alice in them and one message
// each (older than those), or one group "Long history" of many messages, the newest chat of all.

#include <string>

#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"

namespace zelto::fake {

inline const std::string alice_id = "a11ce000-0000-4000-8000-000000000001";
inline const std::string bob_id = "b0b00000-0000-4000-8000-000000000002";
// Known by username only: someone alice can find and add to a group.
inline const std::string dana_id = "da1a0000-0000-4000-8000-000000000003";
inline const std::string alice_direct_chat_id = "c0000000-0000-4000-8000-00000000d001";
inline const std::string alice_group_chat_id = "c0000000-0000-4000-8000-00000000e001";

void fill_alice_world(AuthModel& auth, ChatModel& chats);
// Groups "Project 1" to "Project N", each with one message from bob, a minute apart.
void add_projects(ChatModel& chats, int count);
// "Long history": `count` messages (at most 30 days of minutes), bob and alice in turn, a minute
// apart, ending after every other chat's last message so that it heads the list.
void add_long_chat(ChatModel& chats, int count);

}  // namespace zelto::fake
