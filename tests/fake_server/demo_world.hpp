#pragma once
// The world of the demo (`scripts/run --demo`): a signed-in person, Maya, with a few dozen chats
// in English and Arabic (direct chats, groups, a space with a channel, a thread and a folder),
// and a bounded trickle of live messages for the scenario server to send while the demo runs.

#include <chrono>
#include <string>
#include <vector>

#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/organise_routes.hpp"
#include "tests/fake_server/space_routes.hpp"

namespace zelto::fake {

// The scenario server greets and sends live messages as these ids: Maya is the signed-in
// person, Omar writes the live messages.
inline constexpr const char* demo_person_id = "a11ce000-0000-4000-8000-000000000001";
inline constexpr const char* demo_sender_id = "b0b00000-0000-4000-8000-000000000002";
inline constexpr const char* demo_login = "maya";
inline constexpr const char* demo_password = "demo-password";

// The demo runs now: RFC 3339 text (UTC, whole seconds) of the moment `minutes` before now.
std::string demo_minutes_ago(int minutes);

// One live message from the sender, into a chat he is in.
struct DemoLiveMessage {
  std::string chat_id;
  std::string text;
};

inline constexpr std::chrono::seconds demo_live_interval{8};

// Fills the models; answers the live messages, to be sent in order, one each
// `demo_live_interval`, and then nothing more.
std::vector<DemoLiveMessage> fill_demo_world(AuthModel& auth, ChatModel& chats, SpaceRoutes& spaces,
                                             OrganiseRoutes& organising);

}  // namespace zelto::fake
