#pragma once
// The world of the demo (`scripts/run --demo`): a signed-in person, Maya, with a few dozen chats
// in English and Arabic (direct chats, groups, a space with a channel only its admins post in, a
// thread, a folder and her saved messages, a few links to the demo's web pages), dated relative
// to the moment the demo starts, and a bounded trickle of live messages for the scenario server
// to send while the demo runs.

#include <chrono>
#include <string>
#include <vector>

#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/organise_routes.hpp"
#include "tests/fake_server/search_routes.hpp"
#include "tests/fake_server/space_routes.hpp"

namespace zelto::fake {

// The scenario server greets and sends live messages as these ids: Maya is the signed-in
// person, Omar writes the live messages.
inline constexpr const char* demo_person_id = "a11ce000-0000-4000-8000-000000000001";
inline constexpr const char* demo_sender_id = "b0b00000-0000-4000-8000-000000000002";
inline constexpr const char* demo_login = "maya";
inline constexpr const char* demo_password = "demo-password";
// The code every mail of the demo's server would carry (sign-up, password reset).
inline constexpr const char* demo_mail_code = "246810";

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
                                             OrganiseRoutes& organising, SearchRoutes& search);

}  // namespace zelto::fake
