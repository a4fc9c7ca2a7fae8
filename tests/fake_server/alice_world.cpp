/*
 * Seeds the sign-in and chat models with fixed ids, texts and times, so every run starts from the
 * same data. Alice and bob go into both models under the same ids, which ties a signed-in account
 * to its chats; dana goes into the chat model alone and so cannot sign in. The bulk fillers touch
 * only the chat model and refer to alice and bob by id, and their dates place their chats before
 * or after the small ones.
 */
#include "tests/fake_server/alice_world.hpp"

#include <cstdio>
#include <string>
#include <utility>

namespace zelto::fake {
namespace {

ChatMessage message_of(std::string id, std::int64_t seq, const std::string& sender,
                       std::string body, std::string at) {
  ChatMessage message;
  message.id = std::move(id);
  message.seq = seq;
  message.rev = 1;
  message.sender_id = sender;
  message.body = std::move(body);
  message.created_at = std::move(at);
  return message;
}

}  // namespace

void fill_alice_world(AuthModel& auth, ChatModel& chats) {
  auth.add_account({alice_id, "alice", "alice@example.com", "alice-password", std::nullopt, false,
                    "Alice Example"});
  auth.add_account(
      {bob_id, "bob", "bob@example.com", "bob-password", std::nullopt, false, "Bob Example"});
  chats.add_user({alice_id, "alice", "Alice Example"});
  chats.add_user({bob_id, "bob", "Bob Example"});
  chats.add_user({dana_id, "dana", "Dana Example"});

  ChatConversation direct;
  direct.id = alice_direct_chat_id;
  direct.kind = "dm";
  direct.created_by = alice_id;
  // The last number is how far the member has read; it equals the highest seq below, so neither
  // side starts with unread messages.
  direct.members = {{alice_id, "member", 2}, {bob_id, "member", 2}};
  direct.messages = {
      message_of("d0000000-0000-4000-8000-000000000001", 1, bob_id, "Hi Alice, welcome aboard!",
                 "2025-01-01T09:00:00Z"),
      message_of("d0000000-0000-4000-8000-000000000002", 2, alice_id, "Thanks Bob.",
                 "2025-01-01T09:01:00Z"),
  };
  chats.add_conversation(direct);

  ChatConversation group;
  group.id = alice_group_chat_id;
  group.kind = "group";
  group.title = "Design team";
  group.created_by = bob_id;
  group.members = {{alice_id, "member", 1}, {bob_id, "owner", 1}};
  group.messages = {
      message_of("e0000000-0000-4000-8000-000000000001", 1, bob_id, "The new icons are in.",
                 "2024-12-31T16:00:00Z"),
  };
  chats.add_conversation(group);
}

void add_projects(ChatModel& chats, int count) {
  for (int i = 1; i <= count; ++i) {
    char id[40];
    // The counter is printed in decimal, so these ids cannot meet the fixed chat ids, whose
    // endings contain a letter.
    std::snprintf(id, sizeof id, "c0000000-0000-4000-8000-%012d", i);
    char message_id[40];
    std::snprintf(message_id, sizeof message_id, "e1000000-0000-4000-8000-%012d", i);
    char at[32];
    // Counts minutes from the start of June: i = 1500 gives day 1 + 1 = 2, hour 25 % 24 = 1,
    // minute 0, so 2024-06-02T01:00. The day stays within the month up to i = 43199.
    std::snprintf(at, sizeof at, "2024-06-%02dT%02d:%02d:00Z", 1 + i / 1440, i / 60 % 24, i % 60);
    ChatConversation project;
    project.id = id;
    project.kind = "group";
    project.title = "Project " + std::to_string(i);
    project.created_by = bob_id;
    project.members = {{alice_id, "member", 1}, {bob_id, "owner", 1}};
    project.messages = {message_of(message_id, 1, bob_id, "Update " + std::to_string(i), at)};
    chats.add_conversation(std::move(project));
  }
}

void add_long_chat(ChatModel& chats, int count) {
  ChatConversation chat;
  chat.id = "c0000000-0000-4000-8000-00000000f001";
  chat.kind = "group";
  chat.title = "Long history";
  chat.created_by = bob_id;
  // Alice has read it all: the measured timeline opens at its newest message.
  chat.members = {{alice_id, "member", count}, {bob_id, "owner", count}};
  chat.messages.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    char id[40];
    std::snprintf(id, sizeof id, "e2000000-0000-4000-8000-%012d", i);
    const int minutes = count - i;  // before 2025-02-01T00:00Z
    char at[32];
    // Counts back from 23:59 on the 31st, where the last message falls. With count = 1500 and i =
    // 1, minutes is 1499, giving day 30, hour 23 - 0 and minute 59 - 59, so 2025-01-30T23:00.
    std::snprintf(at, sizeof at, "2025-01-%02dT%02d:%02d:00Z", 31 - minutes / 1440,
                  23 - minutes / 60 % 24, 59 - minutes % 60);
    chat.messages.push_back(message_of(id, i, i % 2 ? bob_id : alice_id,
                                       "Line " + std::to_string(i) + " of the long history", at));
  }
  chats.add_conversation(std::move(chat));
}

}  // namespace zelto::fake
