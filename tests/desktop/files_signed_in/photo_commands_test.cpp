// The photo commands and the photo change against the fake server: the picture's upload, what is
// refused before anything is sent, how often a PUT is tried while the picture is being scanned,
// and what is refreshed after.

#include "desktop/commands/files/photo_commands.hpp"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "core/chat/client/core_client.hpp"
#include "desktop/commands/command_task.hpp"
#include "desktop/files/staging.hpp"
#include "desktop/registry/shared_states.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/photo_routes.hpp"
#include "tests/fake_server/space_routes.hpp"
#include "tests/fake_server/upload_routes.hpp"
#include "tests/support/log_capture.hpp"
#include "tests/support/signed_in_client.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;

const std::string chat_id = "c0a00000-0000-4000-8000-0000000000c1";
const std::string space_id = "5ace0000-0000-4000-8000-0000000000d1";
const std::string picture_id = "a77a0000-0000-4000-8000-0000000000a1";

class PhotoCommands : public testing_support::SignedInClientTest {
 protected:
  PhotoCommands() : SignedInClientTest("zelto-photo-cmds") {}

  // The fake routes are in place before the client starts, so requests made while it starts can
  // already be answered.
  void SetUp() override {
    fake::install_photo_routes(server_, photos_);
    fake::install_space_routes(server_, spaces_);
    fake::install_upload_routes(server_, uploads_);
    start_client();
    shell_->states.register_staging(staging_);
  }

  // The bytes are shared and constant; the name matters to the photo commands, which judge the
  // picture's type before its size.
  std::string stage(std::string name, const std::string& bytes) {
    auto shared = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    auto staged = staging_->add(StagedBytes(std::move(shared)), std::move(name), bytes.size());
    EXPECT_TRUE(staged.ok());
    return staged.value().token.to_string();
  }

  std::size_t requests_of(std::string_view method, std::string_view prefix) {
    std::size_t n = 0;
    for (const auto& request : server_.requests()) {
      // The comparison counts as 0 or 1, so `n` grows by one for each match.
      n += request.method == method && request.path.starts_with(prefix);
    }
    return n;
  }

  // The refreshes that followed, as the server saw them: GET paths after the first photo request.
  std::vector<std::string> gets_after_change() {
    std::vector<std::string> paths;
    bool changed = false;
    for (const auto& request : server_.requests()) {
      // The photo request switches the collecting on but is a PUT or DELETE, so it is not listed
      // itself. With no photo request the result is empty.
      if (request.path.ends_with("/photo")) changed = true;
      if (changed && request.method == "GET") paths.push_back(request.path);
    }
    return paths;
  }

  // Runs the photo change on the commands' runtime, moving `clock` past each wait it sleeps.
  core::CoreResult<void> apply_on(core::ManualClock& clock, const PhotoTarget& target,
                                  std::vector<std::chrono::milliseconds>& waits) {
    auto core = ready_core(shell_->states);
    std::promise<core::CoreResult<void>> done;
    auto finished = done.get_future();
    // The lambda captures nothing: a coroutine keeps its parameters in its own frame, whereas
    // captures live in the closure, which is gone after the `spawn` line. `clock` may be a
    // reference because this function does not return before the promise is fulfilled.
    auto run = [](std::shared_ptr<const ReadyCore> core, core::Clock& clock, PhotoTarget target,
                  std::promise<core::CoreResult<void>> done) -> boost::asio::awaitable<void> {
      auto applying = photos_apply(*core, clock, target, *core::Uuid::parse(picture_id));
      done.set_value(co_await std::move(applying));
    };
    shell_->runtime.spawn(run(*core, clock, target, std::move(done)));
    auto ended = [&] {
      return finished.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    // Asleep on the clock again, or done.
    auto settled = [&] {
      while (clock.sleepers() == 0 && !ended()) std::this_thread::yield();
    };
    settled();
    while (!ended()) {
      // Moves on in steps until the next request goes out: the wait is the time that took.
      const auto before = photos_.changes().size();
      auto wait = std::chrono::milliseconds(0);
      do {
        // Steps of 100 ms set the precision: a 400 ms wait takes four passes and is recorded as
        // 400, while one of 350 ms would be recorded as 400 too.
        clock.advance(std::chrono::milliseconds(100));
        wait += std::chrono::milliseconds(100);
        settled();
      } while (photos_.changes().size() == before && !ended());
      waits.push_back(wait);
    }
    return finished.get();
  }

  fake::PhotoRoutes photos_{auth_, chats_};
  fake::SpaceRoutes spaces_{chats_};
  fake::UploadRoutes uploads_;
  std::shared_ptr<Staging> staging_ = std::make_shared<Staging>();
};

TEST_F(PhotoCommands, setting_uploads_the_picture_whole_and_makes_it_the_photo) {
  // Larger than one piece of a PATCH body, still sent in one PATCH.
  const std::string picture(300'000, 'p');
  const std::string token = stage("Me.PNG", picture);
  auto answer = shell_->call(
      "photo_set", {{"kind", "me"}, {"id", core::session_testing::alice_id}, {"token", token}});
  EXPECT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value, nullptr);

  const auto created = uploads_.uploads();
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].metadata, "filename TWUuUE5H,filetype aW1hZ2UvcG5n,kind ZmlsZQ==");
  EXPECT_EQ(created[0].bytes, picture);
  // One PATCH for the whole picture, no HEAD to ask how far an upload got, and below a single look
  // at the attachment's record before the PUT.
  EXPECT_EQ(requests_of("PATCH", "/v1/uploads/"), 1u);
  EXPECT_EQ(requests_of("HEAD", "/v1/uploads/"), 0u);
  EXPECT_EQ(requests_of("GET", "/v1/attachments/" + created[0].id), 1u);
  const auto changes = photos_.changes();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].method, "PUT");
  EXPECT_EQ(changes[0].path, "/v1/me/photo");
  // The photo must name the attachment this upload created.
  EXPECT_EQ(changes[0].attachment_id, created[0].id);
  // A successful change uses the staged file up.
  EXPECT_FALSE(staging_->get(*core::Uuid::parse(token)));
}

TEST_F(PhotoCommands, setting_refuses_before_anything_is_sent) {
  struct Case {
    std::string kind;
    std::string name;  // empty: nothing staged under the token
    std::size_t size;
    std::string code;
    // Whether the token must still find its file after the refusal. It is false for the unstaged
    // case as well, where there was nothing to keep.
    bool still_staged;
  };
  // The unknown kind "Me" is refused before the file is taken out of staging, so it stays; the
  // later checks use it up. 5,242,881 bytes is one more than 5 × 1024 × 1024.
  const std::vector<Case> cases = {
      {"Me", "me.png", 10, "request.invalid", true},
      {"chat", "", 0, "file.not_staged", false},
      // The type is judged first, whatever the size.
      {"chat", "anim.gif", 6'000'000, "photo.type_invalid", false},
      {"chat", "big.jpg", 5'242'881, "photo.too_large", false},
      {"chat", "empty.png", 0, "photo.unreadable", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind + " " + c.name);
    // A well-formed token that was not staged, so the refusal concerns the missing file and not
    // the token's form.
    const std::string token = c.name.empty() ? "0c000000-0000-4000-8000-000000000009"
                                             : stage(c.name, std::string(c.size, 'x'));
    auto answer = shell_->call("photo_set", {{"kind", c.kind}, {"id", chat_id}, {"token", token}});
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, (json{{"code", c.code}, {"request_id", nullptr}}));
    EXPECT_EQ(staging_->get(*core::Uuid::parse(token)).has_value(), c.still_staged);
  }
  EXPECT_TRUE(uploads_.uploads().empty());
  EXPECT_TRUE(photos_.changes().empty());
}

TEST_F(PhotoCommands, a_picture_the_scan_rejects_is_never_made_the_photo) {
  // Scripted before the upload exists, so the id has to be the one the fake gives its first
  // upload.
  uploads_.script_status("00000000-0000-4000-8000-000000000001", {"rejected"});
  auto answer = shell_->call(
      "photo_set",
      {{"kind", "chat"}, {"id", chat_id}, {"token", stage("p.webp", std::string(10, 'w'))}});
  // The scan's "rejected" reaches the page as a photo code, the same one a wrong type gets.
  EXPECT_EQ(answer.value, (json{{"code", "photo.type_invalid"}, {"request_id", nullptr}}));
  EXPECT_TRUE(photos_.changes().empty());
}

TEST_F(PhotoCommands, a_put_is_tried_again_while_the_picture_is_being_scanned) {
  // Four refusals and then success make five PUTs with four waits between them.
  photos_.set_not_ready(4);
  core::ManualClock clock;
  std::vector<std::chrono::milliseconds> waits;
  const PhotoTarget me{PhotoTarget::Kind::me, *core::Uuid::parse(core::session_testing::alice_id)};
  auto applied = apply_on(clock, me, waits);
  EXPECT_TRUE(applied);
  using std::chrono::milliseconds;
  // Each wait is twice the one before: 400, 800, 1600 and 3200 ms, 6 seconds together.
  EXPECT_EQ(waits, (std::vector{milliseconds(400), milliseconds(800), milliseconds(1600),
                                milliseconds(3200)}));
  const auto changes = photos_.changes();
  ASSERT_EQ(changes.size(), 5u);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].method, "PUT");
    EXPECT_EQ(changes[i].path, "/v1/me/photo");
    EXPECT_EQ(changes[i].attachment_id, picture_id);
    // Just the fifth PUT, at index 4, is accepted; the four before it carried the same picture id.
    EXPECT_EQ(changes[i].taken, i == 4);
  }
}

TEST_F(PhotoCommands, a_fifth_not_ready_is_the_failure) {
  // One refusal more than in the test above, so the last try fails as well.
  photos_.set_not_ready(5);
  core::ManualClock clock;
  std::vector<std::chrono::milliseconds> waits;
  auto applied = apply_on(clock, {PhotoTarget::Kind::space, *core::Uuid::parse(space_id)}, waits);
  ASSERT_FALSE(applied);
  EXPECT_EQ(core::err_code(applied.error()), "file.not_ready");
  EXPECT_EQ(photos_.changes().size(), 5u);
  // No wait follows the fifth refusal: it is returned at once as the error.
  EXPECT_EQ(waits.size(), 4u);
  // A change that failed must not set off a refresh.
  EXPECT_TRUE(gets_after_change().empty());
}

TEST_F(PhotoCommands, removing_refreshes_what_shows_the_photo) {
  struct Case {
    std::string kind;
    std::string id;
    // Whether the client already holds this chat's details; they are fetched again only if it
    // does.
    bool details_held;
    std::string path;
    std::vector<std::string> refreshed;
  };
  // Order matters: the details planted for the second case stay in the client's state, so the chat
  // case without them has to come first. They are still held in the space case, which nevertheless
  // refreshes just the two lists.
  const std::vector<Case> cases = {
      {"chat", chat_id, false, "/v1/conversations/" + chat_id + "/photo", {"/v1/conversations"}},
      {"chat",
       chat_id,
       true,
       "/v1/conversations/" + chat_id + "/photo",
       {"/v1/conversations", "/v1/conversations/" + chat_id}},
      {"space",
       space_id,
       false,
       "/v1/spaces/" + space_id + "/photo",
       {"/v1/spaces", "/v1/conversations"}},
      {"me", core::session_testing::alice_id, false, "/v1/me/photo", {}},
  };
  for (const Case& c : cases) {
    // `gets_after_change` starts at the first photo request it finds, so an earlier case's
    // requests would otherwise be counted in this one.
    server_.clear();
    if (c.details_held) {
      client_->chat().with([&](chat::ChatState& state) {
        core::Conversation details;
        details.id = *core::Uuid::parse(c.id);
        state.list.details.insert_or_assign(details.id, details);
      });
    }
    auto answer = shell_->call("photo_remove", {{"kind", c.kind}, {"id", c.id}});
    EXPECT_TRUE(answer.ok) << c.kind << answer.value;
    EXPECT_EQ(answer.value, nullptr);
    EXPECT_EQ(photos_.changes().back().method, "DELETE");
    EXPECT_EQ(photos_.changes().back().path, c.path);
    std::vector<std::string> refreshed;
    for (const auto& path : gets_after_change()) {
      // Other GETs are left out, so the empty list for "me" says that no chat or space list is
      // refreshed, not that nothing is fetched.
      if (path.starts_with("/v1/conversations") || path.starts_with("/v1/spaces")) {
        refreshed.push_back(path);
      }
    }
    // Compared as a list, so the order of the refreshes and any repeat count too.
    EXPECT_EQ(refreshed, c.refreshed) << c.kind;
  }
}

TEST_F(PhotoCommands, a_change_the_server_took_answers_null_when_only_the_refresh_fails) {
  auto& log = core::testing_support::LogCapture::get();
  // Throws away what was logged so far, so the search below sees lines from this change alone.
  log.take();
  // Makes the chat list refresh fail after the DELETE has been taken; the page must still be told
  // that the removal worked.
  chats_.fail_next("v1/conversations", fake::FakeResponse::problem(503, "server.unavailable"));
  auto answer = shell_->call("photo_remove", {{"kind", "chat"}, {"id", chat_id}});
  EXPECT_EQ(answer.ok, true) << answer.value;
  EXPECT_EQ(answer.value, nullptr);
  ASSERT_EQ(photos_.changes().size(), 1u);
  // The failed refresh shows only in the log, which can be checked only where the capture is
  // installed.
  if (log.installed()) {
    EXPECT_NE(log.take().find("could not refresh after the photo change"), std::string::npos);
  }
}

TEST_F(PhotoCommands, an_unknown_kind_is_refused_before_anything_is_sent) {
  // Kinds are matched exactly: a capital letter, a plausible other word and an empty text are
  // refused alike.
  for (const std::string kind : {"Me", "conversation", ""}) {
    auto answer = shell_->call("photo_remove", {{"kind", kind}, {"id", chat_id}});
    EXPECT_EQ(answer.ok, false);
    EXPECT_EQ(answer.value, (json{{"code", "request.invalid"}, {"request_id", nullptr}}));
  }
  EXPECT_TRUE(photos_.changes().empty());
}

}  // namespace
}  // namespace zelto::desktop
