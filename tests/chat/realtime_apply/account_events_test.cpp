// Server events about people and the account: a changed user in rows, members and the signed-in
// record, usernames, the client policy, limits with the edit window, and the folder, space and
// other account lists that are reloaded or patched.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/session/account_session.hpp"
#include "tests/chat/realtime_apply/sync_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::chat::sync_testing {
namespace {

// Feeds server frames through the sync fixture and checks what each leaves behind: events in the
// sink, the chat state, the session's own record and the requests that reached the fake server.
// The JSON builders below supply what that server serves for folders and spaces. Taking from the
// sink, the server log or the hooks between steps matters, because later expectations count only
// what came after.
std::string folder_json(const std::string& name) {
  return JsonObject{{"id", quote(call_id)},
                    {"position", "1"},
                    {"pinned_chat_ids", "[" + quote(chat_id(1)) + "]"},
                    {"name", quote(name)},
                    {"icon", R"("star")"},
                    {"include_types", R"(["dm"])"},
                    {"include_spaces", "[]"},
                    {"include_chat_ids", "[]"},
                    {"exclude_chat_ids", "[]"},
                    {"exclude_muted", "false"},
                    {"exclude_read", "true"},
                    {"exclude_archived", "true"}}
      .text();
}

// The number is padded to 12 digits to fill the last UUID group, so n = 1 gives the id ending in
// 000000000001 that the removal test names. The 36 characters and the terminator fit in the
// 40-byte buffer.
std::string space_json(int n, const std::string& name, bool company = false) {
  char id[40];
  std::snprintf(id, sizeof id, "5a000000-0000-4000-8000-%012d", n);
  return JsonObject{{"id", quote(id)},           {"name", quote(name)},
                    {"visibility", R"("open")"}, {"is_company", company ? "true" : "false"},
                    {"member_count", "3"},       {"created_at", R"("2025-01-01T00:00:00Z")"}}
      .text();
}

std::vector<std::string> space_names(const std::vector<core::Space>& spaces) {
  std::vector<std::string> names;
  for (const auto& space : spaces) names.push_back(space.name);
  return names;
}

class AccountEventsTest : public SyncTest {};

// Bob stands for another user and alice for the signed-in one. Bob appears both as the other side
// of a dm row and as a member of a second chat, so one frame has to reach both places.
TEST_F(AccountEventsTest, a_changed_user_shows_in_rows_and_members_and_only_my_record_changes_me) {
  auto dm = row_of(chat_id(1), core::ConversationKind::dm);
  dm.other_user = core::User{uuid(bob_id), "bob", "Bob"};
  hold_row(dm);
  state([](ChatState& s) {
    auto& details = s.list.details[uuid(chat_id(2))];
    details.members.resize(2);
    details.members[0].user = core::User{uuid(alice_id), "alice", "Alice"};
    details.members[1].user = core::User{uuid(bob_id), "bob", "Bob"};
  });
  // The snapshot serves twice: to show that bob's frame changes nothing here, and later that email
  // and role survive alice's frame.
  const core::Me before = *run(core::session_current_me(*session));

  apply(frame("user.updated", user_json(bob_id, "bobby")));
  EXPECT_EQ(*run(core::session_current_me(*session)), before) << "another user leaves me alone";

  apply(frame("user.updated", user_json(alice_id, "ally")));

  EXPECT_EQ(kinds_of(sink->take()), (std::vector<std::string>{"user_updated", "user_updated"}));
  state([](const ChatState& s) {
    EXPECT_EQ(s.list.conversations.at(uuid(chat_id(1))).other_user->display_name, "bobby New");
    const auto& members = s.list.details.at(uuid(chat_id(2))).members;
    EXPECT_EQ(members[0].user.display_name, "ally New");
    EXPECT_EQ(members[1].user.username, "bobby");
  });
  const core::Me me = *run(core::session_current_me(*session));
  EXPECT_EQ(me.username, "ally");
  EXPECT_EQ(me.display_name, "ally New");
  EXPECT_EQ(me.email, before.email) << "fields the user record does not carry stay";
  EXPECT_EQ(me.role, before.role);
  // The channel has to stay in the signed-in state while its record is swapped; a change of
  // profile must not look like a new sign-in or a sign-out.
  EXPECT_TRUE(session->auth_channel().borrow()->is<core::AuthState::SignedIn>());
  EXPECT_EQ(session->auth_channel().borrow()->me()->display_name, "ally New")
      << "the new record is published";
  EXPECT_TRUE(client->local_copy_changed.load());
}

TEST_F(AccountEventsTest, a_username_change_updates_only_my_record_and_always_reaches_the_page) {
  // Bob has to come first. Once alice's frame has been applied her record holds new_name, and the
  // checks for bob, which expect it not to, would fail.
  for (const std::string& user : {bob_id, alice_id}) {
    apply(frame("username.changed",
                R"({"user_id":)" + quote(user) +
                    R"(,"username":"new_name","previous_username":"old","by_admin":true,)"
                    R"("username_locked":true,"username_changeable_at":"2026-01-01T00:00:00Z"})"));
    const auto events = sink->take();
    ASSERT_EQ(kinds_of(events), std::vector<std::string>{"username_changed"});
    // The event carries the new name, the previous one and whether an admin made the change, and
    // it is the same for both users; the lock shows up in the signed-in record instead.
    EXPECT_EQ(std::get<events::UsernameChanged>(events[0]),
              (events::UsernameChanged{"new_name", "old", true}));
    const core::Me me = *run(core::session_current_me(*session));
    // Comparing two bools covers both passes: for bob the name must not match, for alice it must.
    EXPECT_EQ(me.username == "new_name", user == alice_id);
    EXPECT_EQ(me.username_locked, user == alice_id);
  }
}

TEST_F(AccountEventsTest, the_limits_keep_the_edit_window_unless_a_positive_one_comes) {
  struct Case {
    std::string data;
    std::optional<std::int64_t> window;
    std::uint64_t max_file_bytes;
  };
  // Zero, a negative number and a missing field all leave the 600 seconds in place; only 900
  // replaces them. The last row also follows one that set max_file_bytes to 1000 and expects the
  // default again, so a frame without that field resets the upload limit rather than keeping the
  // earlier value.
  const Case cases[] = {
      {R"({"edit_window_seconds":0})", 600, core::UploadLimits{}.max_file_bytes},
      {R"({"edit_window_seconds":-5})", 600, core::UploadLimits{}.max_file_bytes},
      {R"({"max_file_bytes":1000})", 600, 1000},
      {R"({"edit_window_seconds":900})", 900, core::UploadLimits{}.max_file_bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    state([](ChatState& s) { s.edit_window_seconds = 600; });
    apply(frame("limits.updated", c.data));
    const auto events = sink->take();
    ASSERT_EQ(kinds_of(events), std::vector<std::string>{"limits"});
    // The event reports the window now in force, not the one received: a frame with -5 announces
    // 600.
    EXPECT_EQ(std::get<events::Limits>(events[0]).edit_window_seconds, c.window);
    state([&](const ChatState& s) { EXPECT_EQ(s.edit_window_seconds, c.window); });
    EXPECT_EQ(client->upload_limits().get().max_file_bytes, c.max_file_bytes);
  }
  // With no window held and none sent, the event carries none; no default is made up.
  state([](ChatState& s) { s.edit_window_seconds.reset(); });
  apply(frame("limits.updated", "{}"));
  EXPECT_EQ(std::get<events::Limits>(sink->take().at(0)).edit_window_seconds, std::nullopt);
}

// With calls off, the announced policy has video off and zero participants even though the frame
// says on and 8. The minimum version is normalised too: " v1.02.3" loses its space, the v and the
// leading zero and becomes 1.2.3.
TEST_F(AccountEventsTest, a_policy_is_put_in_force_and_announced_with_calls_off_masking_video) {
  apply(frame(
      "policy.updated",
      R"({"max_offline_seconds":60,"read_receipts":"off","calls":"off","video_calls":"on",)"
      R"("call_max_participants":8,"desktop_min_version":" v1.02.3","push_preview_max":"name",)"
      R"("screenshots":"blocked"})"));

  const auto events = sink->take();
  ASSERT_EQ(kinds_of(events), (std::vector<std::string>{"policy", "device_policy"}));
  const auto& policy = std::get<events::Policy>(events[0]);
  EXPECT_FALSE(policy.read_receipts);
  EXPECT_FALSE(policy.video_calls);
  EXPECT_EQ(policy.call_max_participants, 0u);
  EXPECT_EQ(policy.desktop_min_version, "1.2.3");
  const auto& device = std::get<events::DevicePolicy>(events[1]);
  EXPECT_EQ(device.push_preview_max, PushPreviewLevel::name);
  EXPECT_TRUE(device.screenshots_blocked);
  EXPECT_EQ(session->max_offline_secs.load(), 60u);
  state([](const ChatState& s) { EXPECT_FALSE(s.read_receipts); });
  EXPECT_EQ(client->policy().call_permissions(), (PolicyStore::CallPermissions{false, false}));
  // Masking applies to the event and to call_permissions, while the stored policy keeps the
  // received video value.
  EXPECT_TRUE(client->policy().policy()->video_calls) << "kept as received";
  EXPECT_TRUE(client->local_copy_changed.load());
}

TEST_F(AccountEventsTest, folders_are_reloaded_only_for_a_newer_version_or_none_held) {
  struct Case {
    std::optional<std::int64_t> held;
    std::int64_t announced;
    bool reloads;
  };
  sync.set_folders(5, {folder_json("Work")});
  // The server serves version 5 throughout. Holding 3, an announced 3 or 2 asks for nothing and
  // emits nothing, while 4 triggers a fetch; with no list held, even version 1 does.
  for (const Case c :
       {Case{3, 3, false}, Case{3, 2, false}, Case{3, 4, true}, Case{std::nullopt, 1, true}}) {
    SCOPED_TRACE(c.announced);
    server.clear();
    state([&](ChatState& s) {
      // Each pass starts without a list, so the one loaded in an earlier pass cannot decide
      // whether this one reloads.
      s.list.folders.reset();
      if (c.held) s.list.folders = FolderList{*c.held, {}};
    });
    apply(frame("folders.updated", R"({"version":)" + std::to_string(c.announced) + "}"));

    EXPECT_EQ(requests_to("/v1/me/folders"), c.reloads ? 1u : 0u);
    const auto events = sink->take();
    EXPECT_EQ(kinds_of(events),
              c.reloads ? std::vector<std::string>{"folders"} : std::vector<std::string>{});
    if (c.reloads) {
      const FolderList& list = std::get<events::Folders>(events[0]).list;
      // The version kept is the one in the reply, 5, not the 4 or 1 that was announced.
      EXPECT_EQ(list.version, 5);
      ASSERT_EQ(list.folders.size(), 1u);
      EXPECT_EQ(list.folders[0].name, "Work");
      EXPECT_EQ(list.folders[0].pinned_chat_ids, std::vector<Uuid>{uuid(chat_id(1))});
    }
  }
}

// The announced version only decides whether to fetch; the reply is compared with the held list
// again before it may replace it.
TEST_F(AccountEventsTest, an_older_folder_list_never_replaces_a_newer_one) {
  sync.set_folders(2, {folder_json("Old")});
  state([](ChatState& s) { s.list.folders.reset(); });
  apply(frame("folders.updated", R"({"version":9})"));
  // Version 7 is now held. The next frame announces 9, so a second fetch goes out, but the server
  // still answers with version 2, which is dropped without an event.
  state([](ChatState& s) { s.list.folders = FolderList{7, {}}; });
  sink->take();
  apply(frame("folders.updated", R"({"version":9})"));

  EXPECT_EQ(requests_to("/v1/me/folders"), 2u);
  EXPECT_TRUE(sink->take().empty());
  state([](const ChatState& s) { EXPECT_EQ(s.list.folders->version, 7); });
}

TEST_F(AccountEventsTest, a_changed_space_reloads_the_list_in_its_order) {
  struct Case {
    std::vector<std::string> served;
    std::vector<std::string> shown;
  };
  // A company space leads whatever its name, so zeta comes first. The others sort without regard
  // to ASCII case, and names equal but for case stay in the order served, as the first two rows
  // show by swapping Alpha and alpha. A prefix sorts before the longer name, and the accented É
  // lands after S rather than beside E.
  const Case cases[] = {
      {{space_json(1, "beta"), space_json(2, "Alpha"), space_json(3, "alpha")},
       {"Alpha", "alpha", "beta"}},
      {{space_json(1, "beta"), space_json(2, "alpha"), space_json(3, "Alpha"),
        space_json(4, "zeta", true)},
       {"zeta", "alpha", "Alpha", "beta"}},
      {{space_json(1, "Sales EU"), space_json(2, "\u00c9tude"), space_json(3, "Sales")},
       {"Sales", "Sales EU", "\u00c9tude"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    sync.set_spaces(c.served);
    apply(frame("space.updated", R"({"space_id":)" + quote(call_id) + "}"));
    const auto events = sink->take();
    ASSERT_EQ(kinds_of(events), std::vector<std::string>{"spaces"});
    EXPECT_EQ(space_names(std::get<events::Spaces>(events[0]).items), c.shown);
    // The kept list must have the same order as the event, including the case where the server
    // returns no spaces and an empty list is held.
    state([&](const ChatState& s) { EXPECT_EQ(space_names(*s.list.spaces), c.shown); });
  }
}

TEST_F(AccountEventsTest, a_removed_space_leaves_the_kept_list_without_asking_the_server) {
  sync.set_spaces({space_json(1, "A"), space_json(2, "B")});
  // This first frame loads A and B into the kept list. Its event and its request are then cleared,
  // so the checks below see only the removal.
  apply(frame("space.updated", R"({"space_id":)" + quote(call_id) + "}"));
  sink->take();
  server.clear();

  // The id is that of A, and the removed flag makes the change a local patch: B remains and no
  // request goes out.
  apply(frame("space.updated",
              R"({"space_id":"5a000000-0000-4000-8000-000000000001","removed":true})"));

  const auto events = sink->take();
  ASSERT_EQ(kinds_of(events), std::vector<std::string>{"spaces"});
  EXPECT_EQ(space_names(std::get<events::Spaces>(events[0]).items), std::vector<std::string>{"B"});
  EXPECT_EQ(requests_to("/v1/spaces"), 0u);
}

TEST_F(AccountEventsTest, the_other_account_lists_are_reloaded_and_their_failures_logged) {
  auto& log = core::testing_support::LogCapture::get();
  // The blocked list cannot be loaded offline.
  class OfflineBlocks : public RecordingPeopleLists {
   public:
    using RecordingPeopleLists::RecordingPeopleLists;
    // The override fails without calling the base version, so the blocked list leaves no entry in
    // the hooks.
    boost::asio::awaitable<core::CoreResult<void>> refresh_blocks(CoreClient&) override {
      co_return core::fail(core::CoreError::offline());
    }
  };
  ChatPorts ports = recording_ports();
  ports.people_lists = std::make_shared<OfflineBlocks>(hooks);
  ASSERT_TRUE(client->set_ports(std::move(ports)).ok());
  // Drops whatever was logged before the frames, so the text checked at the end comes from them.
  log.take();

  apply(frame("stickers.changed", "null"));
  apply(frame("contacts.updated", R"({"ignored":[1]})"));
  apply(frame("blocks.updated", "null"));

  // Stickers and contacts were refreshed in frame order, and the failure that follows shows only
  // in the log.
  EXPECT_EQ(hooks->take(),
            (std::vector<std::string>{"stickers_fetch_mine", "safety_refresh_contacts"}));
  // The log text can be checked only when the capture is installed; otherwise the test rests on
  // the hooks alone.
  if (log.installed()) {
    const std::string text = log.take();
    EXPECT_NE(text.find("could not refresh the blocked list"), std::string::npos) << text;
    EXPECT_NE(text.find("network.offline"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace zelto::chat::sync_testing
