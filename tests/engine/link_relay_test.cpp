// The key service's link relay as the client's link requests meet it: links made for the
// caller's device and kept per account, each side fetching the other's frames, the answered
// mark, expiry, and the busy, refusing and tampering relay a test scripts.

#include <nlohmann/json.hpp>

#include "core/e2e/link_relay.hpp"
#include "tests/engine/engine_fixture.hpp"
#include "tests/fake_server/link_scripts.hpp"
#include "tests/fake_server/scenario_server.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

using SeenFrames = std::vector<std::pair<std::int64_t, crypto::Bytes>>;

// The code of a failure, "ok" for a success.
template <class T>
std::string code_of(const core::CoreResult<T>& result) {
  // Success and failure come back as one string, so a call that wrongly succeeds shows up as "ok"
  // against the expected code in a plain EXPECT_EQ, with no separate check of ok() before the
  // error is read.
  return result.ok() ? "ok" : std::string(core::err_code(result.error()));
}

// Turns a fetch into (seq, bytes) pairs in the order they came, repeats kept, so that one
// comparison checks numbering, order, duplicates and content together.
SeenFrames seen(const LinkFrames& frames) {
  SeenFrames out;
  for (const LinkFrame& frame : frames.items) out.emplace_back(frame.seq, frame.blob);
  return out;
}

// The names are labels for telling frames apart; these bytes are not real handshake messages.
// link_with_frames holds the same four as base64 text, so a change here must be made there too.
const crypto::Bytes start{1, 2, 3}, answer{4, 5, 6}, confirm{7, 8, 9}, key{10, 11, 12};

// Calls the relay requests directly, without a link handshake. The helpers take the calling device
// because its session token decides which side of the link a request speaks for.
class LinkRelayTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    old_ = &add_device(alice, device_a1);
    new_ = &add_device(alice, device_a2);
  }
  core::CoreResult<Link> create(const TestDevice& device) {
    return run(api_e2e_link_create(*api(), device.token));
  }
  core::CoreResult<Links> listed(const TestDevice& device) {
    return run(api_e2e_links(*api(), device.token));
  }
  // The after value is exclusive: with frames 3 and 4 waiting, after 3 gives frame 4 alone.
  core::CoreResult<LinkFrames> fetch(const TestDevice& device, const std::string& link,
                                     std::int64_t after) {
    return run(api_e2e_link_frames(*api(), device.token, uuid(link), after));
  }
  // The seq in the result is the relay's own number. Both sides of a link share one count, which
  // starts at 1.
  core::CoreResult<Seq> post(const TestDevice& device, const std::string& link,
                             const crypto::Bytes& frame) {
    return run(api_e2e_link_post_frame(*api(), device.token, uuid(link), frame));
  }
  // A link of alice's new computer holding its start (seq 1) and three frames of the old one.
  std::string link_with_frames() {
    // The frames are written straight into the fake's record, each with its seq, base64 text and
    // sending device, so no post runs. The sender decides who may fetch a frame: device_a2 gets 2
    // to 4 and device_a1 gets 1. The next post on such a link is numbered 5.
    fake::KeyServiceLink link;
    link.new_device_id = device_a2;
    link.frames = {{1, "AQID", device_a2},
                   {2, "BAUG", device_a1},
                   {3, "BwgJ", device_a1},
                   {4, "CgsM", device_a1}};
    return keys.add_link(alice, link);
  }
  TestDevice* old_ = nullptr;
  TestDevice* new_ = nullptr;
};

TEST_F(LinkRelayTest, a_link_is_made_for_the_calling_device_and_expires_ten_minutes_on) {
  // The service's clock is pinned before the link is made, so the expiry can be compared as exact
  // text: 12:00:00 plus ten minutes is 12:10:00.
  keys.change([](fake::KeyServiceState& state) { return state.now = "2026-03-01T12:00:00Z"; });
  auto made = create(*new_);
  ASSERT_TRUE(made.ok()) << core::err_code(made.error());
  EXPECT_EQ(made->new_device_id, uuid(device_a2));
  // Not registered yet: the service knows no name for it.
  EXPECT_EQ(made->device_name, "");
  EXPECT_EQ(made->platform, "");
  EXPECT_FALSE(made->answered);
  EXPECT_EQ(made->created_at, "2026-03-01T12:00:00Z");
  EXPECT_EQ(made->expires_at, "2026-03-01T12:10:00Z");
  // With an empty body, the device named in the new link can come only from the session token.
  EXPECT_EQ(server.requests_to("POST", "/v1/e2e/links").back().body, "");

  // The list belongs to the account, so the old computer finds the request its other computer
  // made, under the same id.
  auto on_old = listed(*old_);
  ASSERT_TRUE(on_old.ok());
  ASSERT_EQ(on_old->items.size(), 1u);
  EXPECT_EQ(on_old->items[0].id, made->id);
  EXPECT_EQ(on_old->items[0].expires_at, made->expires_at);

  // A registered device is named as the account's device list names it.
  fake::CapturedRequest registration;
  // The registration is handed directly to the fake, past the client. The name and platform
  // expected below are not in this body.
  registration.body = R"({"suite":16,"signature_key":"AAEC","certificate":"AAEC"})";
  ASSERT_EQ(keys.register_device({alice, device_a1}, registration).status, 204);
  auto named = create(*old_);
  ASSERT_TRUE(named.ok());
  EXPECT_EQ(named->device_name, "Desktop");
  EXPECT_EQ(named->platform, "linux");
  EXPECT_NE(named->id, made->id);
  EXPECT_EQ(listed(*new_)->items.size(), 2u);
}

TEST_F(LinkRelayTest, the_answer_to_making_a_link_is_one_record_and_only_white_space) {
  struct Case {
    std::string_view body;
    bool reads;
  };
  // The first body ends in a space and a newline and still reads; it also leaves out the name,
  // platform and answered mark, which become empty and false. The others must fail as a whole: a
  // second JSON value after the record, a record without expires_at, and a list where a record
  // belongs.
  const Case cases[] = {
      {R"({"id":"e2e00000-0000-4000-8000-000000000009",)"
       R"("new_device_id":"dddddddd-0000-4000-8000-0000000000a2",)"
       R"("created_at":"2026-03-01T12:00:00Z","expires_at":"2026-03-01T12:10:00Z"} )"
       "\n",
       true},
      {R"({"id":"e2e00000-0000-4000-8000-000000000009",)"
       R"("new_device_id":"dddddddd-0000-4000-8000-0000000000a2",)"
       R"("created_at":"2026-03-01T12:00:00Z","expires_at":"2026-03-01T12:10:00Z"} {})",
       false},
      {R"({"id":"e2e00000-0000-4000-8000-000000000009",)"
       R"("new_device_id":"dddddddd-0000-4000-8000-0000000000a2",)"
       R"("created_at":"2026-03-01T12:00:00Z"})",
       false},
      {R"({"items":[]})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The route is set again on each pass, so the canned body answers in place of the fake key
    // service. Paths given to route and fail_next have no leading slash, while those given to
    // requests_to have one.
    server.route("POST", "v1/e2e/links",
                 [body = std::string(c.body)](const fake::CapturedRequest&) {
                   return fake::FakeResponse::json(200, body);
                 });
    auto made = create(*new_);
    if (c.reads) {
      ASSERT_TRUE(made.ok()) << core::err_code(made.error());
      EXPECT_EQ(made->device_name, "");
      EXPECT_FALSE(made->answered);
    } else {
      ASSERT_FALSE(made.ok());
      EXPECT_EQ(core::err_code(made.error()), "client.protocol");
    }
  }
}

TEST_F(LinkRelayTest, another_accounts_link_is_not_found_on_every_route) {
  TestDevice& b1 = add_device(bob, device_b1);
  const std::string link = create(*new_)->id.to_string();
  ASSERT_TRUE(post(*new_, link, start).ok());
  EXPECT_TRUE(listed(b1)->items.empty());
  // The three requests run while this array is being built, in the order written, and the loop
  // only compares their codes. The delete comes last, and the checks after the loop show that it
  // removed nothing.
  const std::pair<std::string_view, std::string> refused[] = {
      {"frames", code_of(fetch(b1, link, 0))},
      {"post", code_of(post(b1, link, answer))},
      {"delete", code_of(run(api_e2e_link_delete(*api(), b1.token, uuid(link))))},
  };
  for (const auto& [route, code] : refused) {
    SCOPED_TRACE(route);
    EXPECT_EQ(code, "e2e.link_not_found");
  }
  // Alice's link is as it was: one frame, unanswered.
  EXPECT_EQ(seen(*fetch(*old_, link, 0)), (SeenFrames{{1, start}}));
  EXPECT_FALSE(listed(*old_)->items[0].answered);
}

TEST_F(LinkRelayTest, each_side_fetches_the_others_frames_and_the_first_answer_marks_the_link) {
  const std::string link = create(*new_)->id.to_string();
  EXPECT_EQ(post(*new_, link, start)->seq, 1);
  EXPECT_TRUE(fetch(*new_, link, 0)->items.empty());
  EXPECT_EQ(seen(*fetch(*old_, link, 0)), (SeenFrames{{1, start}}));
  // The new device's own frames answer nothing.
  EXPECT_EQ(post(*new_, link, confirm)->seq, 2);
  EXPECT_FALSE(listed(*old_)->items[0].answered);

  // The mark goes by who posts, not by what the frame holds: seq 1 and 2 came from the new
  // computer and left the link unanswered, and seq 3 is the first from the other side.
  EXPECT_EQ(post(*old_, link, answer)->seq, 3);
  EXPECT_TRUE(listed(*new_)->items[0].answered);
  EXPECT_EQ(post(*old_, link, key)->seq, 4);
  // The four posts are numbered 1 start, 2 confirm, 3 answer, 4 key. The new computer sees 3 and
  // 4, so the numbers one side receives can have gaps where its own frames stand.
  EXPECT_EQ(seen(*fetch(*new_, link, 0)), (SeenFrames{{3, answer}, {4, key}}));
  EXPECT_EQ(seen(*fetch(*new_, link, 3)), (SeenFrames{{4, key}}));
  EXPECT_EQ(seen(*fetch(*old_, link, 1)), (SeenFrames{{2, confirm}}));
  EXPECT_EQ(server.requests_to("GET", "/v1/e2e/links/" + link + "/frames").back().query, "after=1");
}

TEST_F(LinkRelayTest, scripted_refusals_reach_the_client_as_their_codes) {
  const std::string link = create(*new_)->id.to_string();
  const std::string frames = "v1/e2e/links/" + link + "/frames";
  struct Case {
    std::string method;
    std::string path;
    fake::KeyServiceScript script;
    std::function<std::string()> call;
  };
  // Each call must send exactly the method and path named beside it, or the scripted failure would
  // not be met and the code would read "ok".
  const Case cases[] = {
      {"POST",
       "v1/e2e/links",
       {fake::KeyServiceFault::status, 409, "e2e.too_many_links"},
       [&] { return code_of(create(*new_)); }},
      {"GET",
       frames,
       {fake::KeyServiceFault::status, 404, "e2e.link_not_found"},
       [&] { return code_of(fetch(*old_, link, 0)); }},
      {"POST",
       frames,
       {fake::KeyServiceFault::status, 500, "server.error"},
       [&] { return code_of(post(*new_, link, start)); }},
      {"DELETE",
       "v1/e2e/links/" + link,
       {fake::KeyServiceFault::status, 503, "network.server_unavailable"},
       [&] { return code_of(run(api_e2e_link_delete(*api(), old_->token, uuid(link)))); }},
      {"GET",
       "v1/e2e/links",
       {fake::KeyServiceFault::status, 401, "auth.session_revoked"},
       [&] { return code_of(listed(*old_)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path);
    // The failure is armed just before its call and used up by it. The listing after the loop
    // depends on that, since the last case refuses the same GET.
    keys.fail_next(c.method, c.path, c.script);
    EXPECT_EQ(c.call(), c.script.code);
  }
  // Nothing a refusal met was applied: the link is there, with no frame.
  ASSERT_EQ(listed(*old_)->items.size(), 1u);
  EXPECT_TRUE(fetch(*old_, link, 0)->items.empty());

  // Two posts are refused and the third goes through with seq 1, so a busy refusal uses up no
  // number and stores no frame.
  fake::link_busy_next(keys, link, 2);
  for (int i = 0; i < 2; ++i) {
    auto busy = post(*new_, link, start);
    ASSERT_FALSE(busy.ok());
    EXPECT_EQ(core::err_code(busy.error()), "e2e.link_busy");
  }
  EXPECT_EQ(post(*new_, link, start)->seq, 1);
  EXPECT_EQ(seen(*fetch(*old_, link, 0)), (SeenFrames{{1, start}}));
}

TEST_F(LinkRelayTest, a_deleted_or_expired_link_is_not_found_and_not_listed) {
  struct Case {
    std::string_view name;
    std::function<void(const std::string& link)> end;
  };
  // Three ways for a link to end, all of which must look the same to the client afterwards.
  const Case cases[] = {
      {"deleted",
       [&](const std::string& link) {
         // A failed ASSERT leaves just this lambda, not the test, so the checks after c.end still
         // run.
         ASSERT_TRUE(run(api_e2e_link_delete(*api(), old_->token, uuid(link))).ok());
       }},
      {"expired by the test", [&](const std::string& link) { fake::link_expire(keys, link); }},
      {"its expiry reached",
       [&](const std::string&) {
         // The clock is set to the expiry itself, not past it: at 12:09:59 the link still relays,
         // at 12:10:00 it is gone.
         keys.change(
             [](fake::KeyServiceState& state) { return state.now = "2026-03-01T12:10:00Z"; });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock is set back before the link is made, because the pass before left it later. The
    // expiry of 12:10:00 that the checks rely on follows from this start.
    keys.change([](fake::KeyServiceState& state) { return state.now = "2026-03-01T12:00:00Z"; });
    const std::string link = create(*new_)->id.to_string();
    ASSERT_TRUE(post(*new_, link, start).ok());
    // A second short of the expiry it still relays.
    keys.change([](fake::KeyServiceState& state) { return state.now = "2026-03-01T12:09:59Z"; });
    ASSERT_EQ(fetch(*old_, link, 0)->items.size(), 1u);
    c.end(link);
    EXPECT_TRUE(listed(*old_)->items.empty());
    EXPECT_EQ(code_of(fetch(*old_, link, 0)), "e2e.link_not_found");
    EXPECT_EQ(code_of(post(*old_, link, answer)), "e2e.link_not_found");
    EXPECT_EQ(code_of(run(api_e2e_link_delete(*api(), old_->token, uuid(link)))),
              "e2e.link_not_found");
    // Clears the account's links so that the next pass lists nothing but its own.
    keys.change([](fake::KeyServiceState& state) {
      state.accounts[alice].links.clear();
      return 0;
    });
  }
}

TEST_F(LinkRelayTest, tampering_changes_what_a_fetch_answers) {
  // The bytes a fetch must show for the base64 text given to link_frame_forged in the cases below.
  const crypto::Bytes forged{0xee};
  struct Case {
    std::string_view name;
    std::function<fake::KeyServiceFrameTamper()> tamper;
    SeenFrames expected;  // by the new computer, after its start
  };
  // Dropping frame 99, which does not exist, gives the untouched baseline. A swap exchanges the
  // contents and leaves the numbers in place: 2 carries key and 4 carries answer. When one of the
  // pair is not posted yet, the fetch stops before the other, so with 3 and 5 swapped even the
  // unaffected frame 4 is held back. A forged frame comes after the real one of the same number,
  // and one forged for a number not yet posted does not appear.
  const Case cases[] = {
      {"untouched",
       [] { return fake::link_frame_dropped(99); },
       {{2, answer}, {3, confirm}, {4, key}}},
      {"changed",
       [] { return fake::link_frame_changed(3); },
       {{2, answer}, {3, {7, 8, 8}}, {4, key}}},
      {"dropped", [] { return fake::link_frame_dropped(3); }, {{2, answer}, {4, key}}},
      {"repeated",
       [] { return fake::link_frame_repeated(3); },
       {{2, answer}, {3, confirm}, {3, confirm}, {4, key}}},
      {"swapped",
       [] { return fake::link_frames_swapped(2, 4); },
       {{2, key}, {3, confirm}, {4, answer}}},
      {"swapped with one not posted yet",
       [] { return fake::link_frames_swapped(3, 5); },
       {{2, answer}}},
      {"forged",
       [] { return fake::link_frame_forged(3, "7g=="); },
       {{2, answer}, {3, confirm}, {3, forged}, {4, key}}},
      {"forged as a frame not posted yet",
       [] { return fake::link_frame_forged(5, "7g=="); },
       {{2, answer}, {3, confirm}, {4, key}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new link for each case, since tampering is kept per link and would otherwise add up from
    // case to case.
    const std::string link = link_with_frames();
    fake::link_tamper_frames(keys, link, c.tamper());
    EXPECT_EQ(seen(*fetch(*new_, link, 1)), c.expected);
    // The other side's share is its own; a fetch past the frames named is left alone.
    EXPECT_EQ(seen(*fetch(*old_, link, 0)), (SeenFrames{{1, start}}));
    EXPECT_EQ(seen(*fetch(*new_, link, 4)), SeenFrames{});
  }

  // Held back until the later frame is posted, then the two come in the other order.
  const std::string link = link_with_frames();
  fake::link_tamper_frames(keys, link, fake::link_frames_swapped(3, 5));
  const crypto::Bytes late{13, 14, 15};
  // The post is answered with its true number, 5; the swap shows only in what a fetch returns. Now
  // that 5 exists, frame 3 carries the late bytes, 5 carries confirm, and 4 is released.
  EXPECT_EQ(post(*old_, link, late)->seq, 5);
  EXPECT_EQ(seen(*fetch(*new_, link, 2)), (SeenFrames{{3, late}, {4, key}, {5, confirm}}));
  // Tampering adds up, in the order it was set.
  fake::link_tamper_frames(keys, link, fake::link_frame_dropped(4));
  // The swap still holds after the drop is added: 4 is gone, and 3 and 5 keep their exchanged
  // contents.
  EXPECT_EQ(seen(*fetch(*new_, link, 2)), (SeenFrames{{3, late}, {5, confirm}}));
}

TEST_F(LinkRelayTest, the_listed_new_device_can_be_rewritten_while_the_relay_keeps_the_real_one) {
  const std::string link = create(*new_)->id.to_string();
  // Only the listing names device_c1. The start posted below comes from device_a2, and were the
  // relay to go by the listed device, that frame would count as the other side's and mark the link
  // answered.
  fake::link_list_new_device(keys, link, device_c1);
  EXPECT_EQ(listed(*old_)->items[0].new_device_id, uuid(device_c1));
  ASSERT_TRUE(post(*new_, link, start).ok());
  EXPECT_FALSE(listed(*old_)->items[0].answered);
  ASSERT_TRUE(post(*old_, link, answer).ok());
  EXPECT_TRUE(listed(*old_)->items[0].answered);
}

// What the Xvfb runs rely on: the scenario server's encrypted world relays a link between
// alice's two computers, each signed in with a session of its own.
TEST_F(LinkRelayTest, the_encrypted_world_relays_a_link_between_alices_two_computers) {
  fake::ScenarioOptions options;
  options.world = fake::ScenarioWorld::encrypted;
  // This server has its own state, apart from the fixture's server and keys, so the helpers above
  // cannot be used and the requests below name their client and token themselves.
  fake::ScenarioServer scenario(options);
  scenario.start();
  // The session device has to be set before the login, because the token that login returns stands
  // for that device. Both computers sign in with the same name and password and differ in this
  // alone.
  const auto token_of = [&](const std::string& device) {
    scenario.auth.set_session_device(device);
    fake::CapturedRequest login;
    login.body = R"({"username":"alice","password":"alice-password"})";
    const auto answer = nlohmann::json::parse(scenario.auth.login(login).body);
    return answer["token"].get<std::string>();
  };
  const std::string first = token_of(device_a1), second = token_of(device_a2);
  auto base = core::config_check_server_url(scenario.server.base_url());
  ASSERT_TRUE(base.ok());
  // A second client is needed, built with the scenario server's address and its own CA
  // certificate; the fixture's client belongs to the other server.
  auto made_api =
      core::api_client_new(runtime.executor(), *base, "0.5.0", scenario.server.ca_pem());
  ASSERT_TRUE(made_api.ok());
  const auto world = std::move(made_api).value();

  auto made = run(api_e2e_link_create(*world, second));
  ASSERT_TRUE(made.ok()) << core::err_code(made.error());
  EXPECT_EQ(made->new_device_id, uuid(device_a2));
  ASSERT_TRUE(run(api_e2e_link_post_frame(*world, second, made->id, start)).ok());
  auto requests = run(api_e2e_links(*world, first));
  ASSERT_TRUE(requests.ok());
  ASSERT_EQ(requests->items.size(), 1u);
  EXPECT_EQ(requests->items[0].id, made->id);
  EXPECT_EQ(seen(*run(api_e2e_link_frames(*world, first, made->id, 0))), (SeenFrames{{1, start}}));
  // Numbering runs on across the two sessions: the start was 1, so the answer from the first
  // computer is 2.
  EXPECT_EQ(run(api_e2e_link_post_frame(*world, first, made->id, answer))->seq, 2);
  EXPECT_EQ(seen(*run(api_e2e_link_frames(*world, second, made->id, 1))),
            (SeenFrames{{2, answer}}));
  EXPECT_TRUE(run(api_e2e_links(*world, second))->items[0].answered);
  // Here the computer that made the link deletes it, and it disappears from the other one's list
  // as well.
  ASSERT_TRUE(run(api_e2e_link_delete(*world, second, made->id)).ok());
  EXPECT_TRUE(run(api_e2e_links(*world, first))->items.empty());
  // Confirms that every request of this exchange met a route of the scenario server.
  EXPECT_TRUE(scenario.unrouted().empty());
}

}  // namespace
}  // namespace zelto::e2e
