// Approving a new computer's link request and offering a code to a waiting phone, on the
// approving computer: where the account key comes from, which requests can be answered, the
// code's form, what is posted, and the session left for the steps.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/base/base64.hpp"
#include "core/e2e/account_recovery.hpp"
#include "support/required_tool.hpp"
#include "tests/engine/link/old_link_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

// Checks approving and offering up to the session they leave in the engine's old_link slot; no
// step is run here. A test sets what the computer keeps, what the directory and the recovery store
// hold, and the state of the request, then reads the refusal code, the requests made and the slot.
// The calls keep an order that the tests pin by counting requests: the account key is settled
// first, then the request is looked up, then the code's form is checked, and only then is the
// answer posted.
class LinkApproveTest : public OldLinkTest {
 protected:
  // The approving device as one that never held the account key.
  void forget_own_key() {
    // Only the local copy goes; the directory still lists the public key, so the words can bring
    // back the same one.
    ASSERT_TRUE(inspect(*old_, [](EngineState* state) {
      return state &&
             state->client.conn.exec("DELETE FROM e2e_meta WHERE key = 'account_seed'").ok();
    }));
  }

  // Gives no value both when loading fails and when no key is kept. The key is moved out of the
  // result, as the caller becomes its owner.
  std::optional<chat_e2e::AccountKey> held_key() {
    return inspect(*old_, [](EngineState* state) -> std::optional<chat_e2e::AccountKey> {
      auto key = chat_e2e::trust_load_account_key(state->client);
      if (!key.ok() || !key.value()) return std::nullopt;
      return std::move(*key.value());
    });
  }

  // Takes the path without its leading slash and counts from the start of the test, so callers
  // compare a number from before with one from after.
  std::size_t requests(std::string_view method, const std::string& path) const {
    return server.requests_to(method, "/" + path).size();
  }

  // Sets the flag in the service's state directly; no answer frame is posted, so the frames of
  // that link do not change.
  void set_answered(const std::string& link) {
    keys.change([&](fake::KeyServiceState& state) {
      for (auto& made : state.account(alice).links) {
        if (made.id == link) made.answered = true;
      }
      return 0;
    });
  }
};

TEST_F(LinkApproveTest, lists_requests_as_the_service_sends_them) {
  const std::string phone = make_link("ios");
  set_answered(phone);
  auto listed = run(e2e_links(old_->engine));
  ASSERT_TRUE(listed.ok()) << core::err_code(listed.error());
  ASSERT_EQ(listed->size(), 2u);
  // The answered request is listed as well: sorting out which ones can still be approved is not
  // done by this call. The order is the one in which they were made.
  EXPECT_EQ(
      core::json::to_json(*listed),
      "[{\"id\":\"" + new_.link + "\",\"new_device_id\":\"" + device_a2 +
          "\",\"device_name\":\"Laptop\",\"platform\":\"linux\",\"answered\":false,"
          "\"created_at\":\"2025-01-01T00:00:00Z\",\"expires_at\":\"2025-01-01T00:10:00Z\"},"
          "{\"id\":\"" +
          phone + "\",\"new_device_id\":\"" + device_a2 +
          "\",\"device_name\":\"Laptop\",\"platform\":\"ios\",\"answered\":true,"
          "\"created_at\":\"2025-01-01T00:00:00Z\",\"expires_at\":\"2025-01-01T00:10:00Z\"}]");

  keys.change([](fake::KeyServiceState& state) {
    state.account(alice).links.clear();
    return 0;
  });
  auto none = run(e2e_links(old_->engine));
  ASSERT_TRUE(none.ok());
  // No requests is a success with an empty list.
  EXPECT_EQ(core::json::to_json(*none), "[]");
}

TEST_F(LinkApproveTest, an_approval_answers_the_start_and_keeps_the_session) {
  new_starts("246810");
  // Counts of an earlier link, put there so that the zeros below prove the approval cleared them.
  link_progress_set(*old_->engine, 7, 9);
  // The key is kept: the words are not even read.
  auto approved = approve("246810", "not twelve words");
  ASSERT_TRUE(approved.ok()) << core::err_code(approved.error());
  EXPECT_EQ(progress().done, 0u);
  EXPECT_EQ(progress().total, 0u);
  EXPECT_EQ(requests("GET", "v1/e2e/recovery"), 0u);

  const auto frames = frames_for_new();
  // The answer is the one thing posted: 66 bytes, the first of them its tag.
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames.front().size(), 66u);
  EXPECT_EQ(frames.front().front(), chat_e2e::link_answer_tag);
  run([&](E2eEngine& engine) -> boost::asio::awaitable<void> {
    auto held = co_await engine.old_link.lock();
    const auto& session = held.session();
    EXPECT_TRUE(session);
    // Google Test's ASSERT macros leave with a plain return, which a coroutine does not allow, so
    // the check is an EXPECT followed by co_return.
    if (!session) co_return;
    EXPECT_EQ(session->link_id, uuid(new_.link));
    EXPECT_EQ(session->new_device_id, uuid(device_a2));
    EXPECT_EQ(session->user_id, uuid(alice));
    // An approval has used the code up and holds keys; an offer, further below, holds the code and
    // no keys yet.
    EXPECT_TRUE(session->keys);
    EXPECT_FALSE(session->code);
    // The new computer's start is the one frame read so far, and the steps go on after it.
    EXPECT_EQ(session->after_seq, 1);
    EXPECT_TRUE(session->last_blob && session->last_blob->size() == 34u);
    EXPECT_EQ(session->stage, OldLinkStage::awaiting_frames);
  }(*old_->engine));
}

TEST_F(LinkApproveTest, without_the_key_the_words_are_asked_for_and_then_give_it) {
  forget_own_key();
  const std::string words = keep_recovery_blob();
  new_starts("135790");

  // No words are passed at all, which is answered with a request for them. Nothing was posted, so
  // the same link can be approved again below.
  auto asked = approve("135790");
  ASSERT_FALSE(asked.ok());
  EXPECT_EQ(core::err_code(asked.error()), "e2e.need_recovery_words");
  EXPECT_FALSE(has_session());

  auto approved = approve("135790", words);
  ASSERT_TRUE(approved.ok()) << core::err_code(approved.error());
  // The key opened with the words is now kept on this computer, and a later approval can do
  // without them.
  const auto key = held_key();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->public_key, account_key_of(alice).public_key);
  EXPECT_TRUE(has_session());

  // The words were read, not used up: the blob the set-up sealed still opens for another
  // computer that recovers with them.
  TestDevice& third = add_device(alice, "dddddddd-0000-4000-8000-0000000000a3");
  DeviceClient& held = client_of(third);
  auto recovered = run(e2e_recover(*held.client, *held.port, base::SecretString(words)));
  ASSERT_TRUE(recovered.ok()) << core::err_code(recovered.error());
}

TEST_F(LinkApproveTest, the_account_key_and_the_words_are_refused_as_the_page_is_told) {
  // Each row says what the computer, the caller, the directory and the recovery store have. The
  // two flags default to true, so a row names them mainly to take something away.
  struct Case {
    std::string name;
    bool key_kept;
    std::optional<std::string> words;  // "<words>": the right ones
    bool listed = true;                // the directory lists an account key
    bool blob = true;
    std::string expect;
  };
  // An empty string counts as words that were given and are wrong, unlike no value, which leads to
  // e2e.need_recovery_words. The first row shows that a kept key does not help when the directory
  // lists none.
  const std::vector<Case> cases{
      {"no key listed, though one is kept", true, std::nullopt, false, true, "e2e.no_recovery"},
      {"empty words", false, "", true, true, "e2e.wrong_words"},
      {"words of no phrase", false, "apple banana cherry", true, true, "e2e.wrong_words"},
      {"words of another blob", false, "<other>", true, true, "e2e.wrong_words"},
      {"no blob kept", false, "<words>", true, false, "e2e.no_recovery"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Key, listing and blob are put back each round, since earlier rows take them away.
    store_own_key(*old_);
    if (!c.key_kept) forget_own_key();
    keys.set_account_key(alice, b64(account_key_of(alice).public_key));
    if (!c.listed) {
      keys.change([](fake::KeyServiceState& state) {
        state.account(alice).account_key.reset();
        return 0;
      });
    }
    std::string right = keep_recovery_blob();
    std::optional<std::string> words = c.words;
    // The right words exist only once the blob is made, so the table carries markers that are
    // replaced here.
    if (words == "<words>") words = right;
    if (words == "<other>") {
      // A well-formed phrase from a new secret, so it fails against the blob and not for its form;
      // both failures give the same code.
      const auto secret = chat_e2e::recovery_secret_generate().value();
      words = std::string(chat_e2e::recovery_words_make(secret).view());
    }
    if (!c.blob) {
      keys.change([](fake::KeyServiceState& state) {
        state.account(alice).recovery.reset();
        return 0;
      });
    }
    // Compared again after the refusal: an unchanged count shows that the link list was never
    // asked for.
    const auto lookups = requests("GET", "v1/e2e/links");
    auto refused = approve("123456", words);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(core::err_code(refused.error()), c.expect);
    // The key is settled before the request is looked up.
    EXPECT_EQ(requests("GET", "v1/e2e/links"), lookups);
    EXPECT_FALSE(has_session());
  }
}

TEST_F(LinkApproveTest, a_kept_key_other_than_the_listed_one_is_a_broken_link) {
  // The directory lists another key while this computer keeps its own. Neither is preferred; the
  // approval stops.
  keys.set_account_key(alice, b64(chat_e2e::account_key_generate().value().public_key));
  auto refused = approve("123456");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(core::err_code(refused.error()), "e2e.link_broken");
}

TEST_F(LinkApproveTest, the_request_is_looked_up_before_the_code_is_read) {
  // Three requests are in play: this one is marked answered, the next has no frame at all, and
  // new_.link has a start and can be approved.
  const std::string answered = make_link();
  const std::string silent = make_link();
  struct Case {
    std::string name;
    std::string link;
    std::string code;
    std::string expect;
  };
  new_starts("112233");
  set_answered(answered);
  // The first row is wrong twice, in its code and its request, and the request's error wins. The
  // same malformed code on a good request gives the format error instead.
  const std::vector<Case> cases{
      {"malformed code, vanished request", "11111111-0000-4000-8000-0000000000ff", "12a456",
       "e2e.link_not_found"},
      {"no frame yet", silent, "112233", "e2e.link_not_found"},
      {"answered already", answered, "112233", "e2e.link_not_found"},
      {"malformed code", new_.link, "12a456", "e2e.link_code_format"},
      {"five digits", new_.link, "11223", "e2e.link_code_format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted per link, so the check below shows that a refusal posts no answer frame to the
    // request it was about.
    const auto posts = server.requests_to("POST", "/v1/e2e/links/" + c.link + "/frames").size();
    auto refused = approve(c.code, std::nullopt, c.link);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(core::err_code(refused.error()), c.expect);
    EXPECT_EQ(server.requests_to("POST", "/v1/e2e/links/" + c.link + "/frames").size(), posts);
    EXPECT_FALSE(has_session());
  }
}

TEST_F(LinkApproveTest, a_failed_post_of_the_answer_leaves_slot_and_progress_alone) {
  new_starts("112233");
  link_progress_set(*old_->engine, 4, 5);
  keys.fail_next("POST", frames_path(), {fake::KeyServiceFault::offline});
  auto refused = approve("112233");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(core::err_code(refused.error()), "network.offline");
  EXPECT_FALSE(has_session());
  // A successful approval sets the counts to zero. Here they stay, so the clearing must come after
  // the post has gone through.
  EXPECT_EQ(progress().done, 4u);
}

TEST_F(LinkApproveTest, an_offer_keeps_a_fresh_code_and_draws_it_as_a_qr_image) {
  ZELTO_REQUIRE_TOOL("rsvg-convert");
  ZELTO_REQUIRE_TOOL("zbarimg");
  const auto posts = requests("POST", frames_path());
  auto offered = offer();
  ASSERT_TRUE(offered.ok()) << core::err_code(offered.error());
  EXPECT_EQ(offered->link_id, uuid(new_.link));
  const std::string code(offered->code.view());
  ASSERT_EQ(code.size(), 6u);
  EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(requests("POST", frames_path()), posts);  // nothing is posted

  const std::string prefix = "data:image/svg+xml;base64,";
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // text begins with the prefix.
  ASSERT_EQ(offered->qr.rfind(prefix, 0), 0u);
  const auto svg = core::base64_decode(offered->qr.substr(prefix.size()));
  ASSERT_TRUE(svg);
  const fs::path dir = old_->folder / "qr";
  fs::create_directories(dir);
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the drawing tool opens it.
  std::ofstream(dir / "offer.svg", std::ios::binary)
      .write(reinterpret_cast<const char*>(svg->data()), static_cast<std::streamsize>(svg->size()));
  // Drawing the picture and scanning it back tests the image itself, as a camera would meet it,
  // and not just the text that went into it.
  const std::string draw = "rsvg-convert -o '" + (dir / "offer.png").string() + "' '" +
                           (dir / "offer.svg").string() + "'";
  ASSERT_EQ(std::system(draw.c_str()), 0);
  const std::string read = "zbarimg --raw -q '" + (dir / "offer.png").string() +
                           "' 2>/dev/null > '" + (dir / "read.txt").string() + "'";
  ASSERT_EQ(std::system(read.c_str()), 0);
  std::stringstream decoded;
  decoded << std::ifstream(dir / "read.txt").rdbuf();
  std::string text = decoded.str();
  // The scanner ends its output with a line break that is not part of the code.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  EXPECT_EQ(text, "tolvana-link:1:" + new_.link + ":" + code);
  // 15 characters up to the second colon, 36 for the link id, one more colon and the 6 digits make
  // 58.
  EXPECT_EQ(text.size(), 58u);

  run([&](E2eEngine& engine) -> boost::asio::awaitable<void> {
    auto held = co_await engine.old_link.lock();
    const auto& session = held.session();
    EXPECT_TRUE(session && session->code && session->code->view() == code);
    // No frame of the phone has been read, so there are no keys to hold and the cursor is at the
    // beginning.
    EXPECT_TRUE(session && !session->keys && !session->last_blob && session->after_seq == 0);
  }(*old_->engine));

  // A second offer draws again and replaces the first.
  auto again = offer();
  ASSERT_TRUE(again.ok());
  run([&](E2eEngine& engine) -> boost::asio::awaitable<void> {
    auto held = co_await engine.old_link.lock();
    // Matched against the code of the second offer, the only one a phone could now use.
    EXPECT_TRUE(held.session() && held.session()->code->view() == again->code.view());
  }(*old_->engine));
}

TEST_F(LinkApproveTest, an_offer_is_refused_where_the_device_shows_its_own_code) {
  // Whatever its platform says, a request with a start is approved with its own code.
  const std::string phone = make_link("android");
  set_answered(phone);
  new_starts("112233");
  struct Case {
    std::string name;
    std::string link;
    std::string expect;
  };
  // A start already present points to approval with its code; an answered request and an unknown
  // one are both reported as not found.
  const std::vector<Case> cases{
      {"a start is there", new_.link, "e2e.link_needs_code"},
      {"answered already", phone, "e2e.link_not_found"},
      {"no such request", "11111111-0000-4000-8000-0000000000ff", "e2e.link_not_found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Called directly, as each row names its own link and the fixture's offer() takes none.
    auto refused = run(e2e_link_offer(old_->engine, uuid(c.link), std::nullopt));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(core::err_code(refused.error()), c.expect);
    EXPECT_FALSE(has_session());
  }
}

TEST_F(LinkApproveTest, an_offer_without_the_key_asks_for_words_before_the_lookup) {
  forget_own_key();
  const auto lookups = requests("GET", "v1/e2e/links");
  auto refused = offer();
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(core::err_code(refused.error()), "e2e.need_recovery_words");
  // As with an approval, a missing key is reported before the service is asked for the requests.
  EXPECT_EQ(requests("GET", "v1/e2e/links"), lookups);
}

}  // namespace
}  // namespace zelto::e2e
