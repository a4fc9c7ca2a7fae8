// Setting up the account key: what the typed check refuses (and that nothing reaches the key
// service until it passes), what a finished set-up leaves on the device and at the service, and
// the set-up that stays pending through a failure and a retry, including a recovery blob the
// service already keeps.

#include "tests/encrypted/setup/account_key_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

// Set-up runs in two steps: begin makes a phrase and leaves a set-up pending, and finish takes
// some of its words back by place, then publishes the key. The tests read the device through
// held_key and pending, and the service through listed_key, kept_blob and the captured requests,
// to see how far a finish got. A refused or failed finish leaves the set-up pending and a
// completed one clears it, which is why several tests call finish repeatedly after a single begin.
class AccountSetupTest : public AccountKeyTest {};

TEST_F(AccountSetupTest, the_typed_check_refuses_each_fault_and_sends_nothing) {
  TestDevice& a1 = fresh_device(alice, device_a1);
  const std::string phrase = begin(a1).value();
  const std::vector<std::string> words = words_of(phrase);
  ASSERT_EQ(words.size(), 12u);
  // The phrase differs from run to run, so "zoo" could be the right fourth word; "abandon" stands
  // in for it then, and the typed word is sure to be wrong.
  const std::string other_word = words[3] == "zoo" ? "abandon" : "zoo";

  struct Case {
    const char* name;
    // Places count from zero and are signed, so that a negative one can be typed.
    std::vector<std::pair<std::int64_t, std::string>> typed;
  };
  // Most rows break one rule and keep the others. "a place twice" has three correct entries but
  // only two different places, and "place 12" carries the last word under the number it would have
  // if places counted from one. The row with a fourth entry shows that three right words do not
  // excuse a wrong one beside them.
  const Case cases[] = {
      {"nothing typed", {}},
      {"two entries", {{0, words[0]}, {1, words[1]}}},
      {"a place twice", {{0, words[0]}, {1, words[1]}, {0, words[0]}}},
      {"place 12", {{0, words[0]}, {1, words[1]}, {12, words[11]}}},
      {"a negative place", {{0, words[0]}, {1, words[1]}, {-1, words[11]}}},
      {"one word differs", {{0, words[0]}, {3, other_word}, {7, words[7]}}},
      {"a fourth entry wrong", {{0, words[0]}, {1, words[1]}, {2, words[2]}, {3, other_word}}},
      {"white space inside a word", {{0, words[0]}, {1, words[1] + " x"}, {2, words[2]}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TypedWord> typed;
    // The vector is built anew for each row because finish takes it by move.
    for (const auto& [place, word] : c.typed) typed.push_back({place, base::SecretString(word)});
    auto finished = finish(a1, std::move(typed));
    ASSERT_FALSE(finished.ok());
    EXPECT_EQ(core::err_code(finished.error()), "e2e.wrong_words");
    EXPECT_TRUE(pending(a1));
  }
  // Two reads under /v1/e2e/ are allowed, the questions for the recovery blob and the config. Any
  // other request under that prefix fails the test, while paths outside it are ignored.
  for (const fake::CapturedRequest& request : server.requests()) {
    const bool asked = request.method == "GET" && (request.decoded_path == "/v1/e2e/recovery" ||
                                                   request.decoded_path == "/v1/e2e/config");
    EXPECT_TRUE(asked || !request.decoded_path.starts_with("/v1/e2e/"))
        << "the set-up sent " << request.method << " " << request.decoded_path;
  }
  EXPECT_EQ(requests("PUT", "/v1/e2e/account-key"), 0u);
  EXPECT_FALSE(held_key(a1));

  // The same places typed right, in capitals and inside white space of several kinds, finish.
  std::string upper = words[4];
  // The shift from 'a' to 'A' is valid because the words consist of lower-case ASCII letters.
  for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
  // Three entries are enough to finish, and place 11 is the highest one accepted. The no-break and
  // ideographic spaces are not ASCII, so trimming ASCII white space alone would leave them on the
  // words.
  std::vector<TypedWord> right;
  right.push_back({4, base::SecretString(" \t" + upper + "\u00a0")});
  right.push_back({9, base::SecretString("\u3000" + words[9])});
  right.push_back({11, base::SecretString(words[11] + "\n")});
  auto finished = finish(a1, std::move(right));
  EXPECT_TRUE(finished.ok()) << core::err_code(finished.error());
  EXPECT_FALSE(pending(a1));
}

TEST_F(AccountSetupTest, a_finished_set_up_publishes_keeps_and_seals_the_new_key) {
  TestDevice& a1 = fresh_device(alice, device_a1);
  // Marks a revoked earlier run of this device left: the set-up's sync runs in spite of them.
  SyncState& syncing = client_of(a1).port->sync_state();
  syncing.halted = true;
  syncing.failures = 5;
  syncing.chats_in_order = true;
  const std::size_t inbox_reads_before = inbox_reads();

  const std::string phrase = set_up(a1);
  const auto key = held_key(a1);
  ASSERT_TRUE(key);
  EXPECT_EQ(listed_key(alice), b64(key->public_key));
  EXPECT_TRUE(certified_by(*key, a1));
  const auto blob = kept_blob(alice);
  ASSERT_TRUE(blob);
  const auto secret = chat_e2e::recovery_words_parse(phrase).value();
  // Opening the blob takes the user, the secret parsed from the phrase and the public key. That
  // the seed comes out equal proves that the words shown to the person really restore this key.
  const auto opened = chat_e2e::recovery_blob_open(*core::base64_decode(blob->first), alice, secret,
                                                   key->public_key);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(b64(opened.value().seed), b64(key->seed));
  EXPECT_GE(keys.device(alice, device_a1)->key_packages.size(), 25u);
  const auto put = server.requests_to("PUT", "/v1/e2e/recovery");
  ASSERT_EQ(put.size(), 1u);
  // Version 0 goes with the first blob of an account.
  EXPECT_EQ(nlohmann::json::parse(put[0].body)["version"], 0);

  EXPECT_FALSE(syncing.halted);
  EXPECT_EQ(syncing.failures, 0u);
  EXPECT_GT(inbox_reads(), inbox_reads_before) << "the set-up ends with a sync pass";

  // Finished: nothing is pending, so neither a second finish nor a new begin goes on.
  auto again = finish(a1, typed_back(phrase, {0, 1, 2}));
  EXPECT_EQ(core::err_code(again.error()), "client.wrong_state");
  auto begun = begin(a1);
  EXPECT_EQ(core::err_code(begun.error()), "e2e.already_set_up");
}

TEST_F(AccountSetupTest, finish_without_a_begun_set_up_is_the_wrong_state) {
  TestDevice& a1 = fresh_device(alice, device_a1);
  // Three entries at different places pass for a well-formed answer, which leaves the absence of a
  // begun set-up as the reason for the refusal.
  auto finished = finish(a1, typed_back("abandon ability able", {0, 1, 2}));
  EXPECT_EQ(core::err_code(finished.error()), "client.wrong_state");
  EXPECT_EQ(requests("PUT", "/v1/e2e/account-key"), 0u);
}

TEST_F(AccountSetupTest, only_the_last_begun_phrase_finishes) {
  TestDevice& a1 = fresh_device(alice, device_a1);
  const std::string first = begin(a1).value();
  const std::string second = begin(a1).value();
  ASSERT_NE(first, second);
  // All twelve words of the first phrase are typed because two phrases may share a word at some
  // place. As the phrases differ, at least one of the twelve must be wrong, whereas three places
  // might match by chance.
  auto stale = finish(a1, typed_back(first, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(core::err_code(stale.error()), "e2e.wrong_words");
  auto finished = finish(a1, typed_back(second, {2, 6, 10}));
  EXPECT_TRUE(finished.ok()) << core::err_code(finished.error());
}

TEST_F(AccountSetupTest, an_account_with_a_recovery_blob_is_already_set_up) {
  TestDevice& a1 = fresh_device(alice, device_a1);
  // The blob alone is enough for begin to refuse; no account key is listed here.
  keys.set_recovery(alice, other_blob(alice, new_account_key()).blob, 1);
  auto begun = begin(a1);
  EXPECT_EQ(core::err_code(begun.error()), "e2e.already_set_up");
  EXPECT_FALSE(pending(a1));
}

TEST_F(AccountSetupTest, a_failed_finish_keeps_the_set_up_for_a_retry_with_the_same_words) {
  TestDevice& a1 = fresh_device(alice, device_a1);
  const std::string phrase = begin(a1).value();

  struct Case {
    const char* name;
    std::string method;
    std::string path;
    fake::KeyServiceScript fault;
    std::string code;
  };
  // Each row fails one request of one finish. The retry in the next row therefore has to get past
  // whatever the service already kept and stop at its own row's request, and the last finish has
  // to get through all of it.
  const Case cases[] = {
      {"the account key refused",
       "PUT",
       "v1/e2e/account-key",
       {fake::KeyServiceFault::status, 500, "server.error"},
       "server.error"},
      {"the registration offline",
       "POST",
       "v1/e2e/devices",
       {fake::KeyServiceFault::offline},
       "network.offline"},
      // Kept, but its answer lost: the retry meets the kept blob, which opens with these words.
      {"the blob's answer lost",
       "PUT",
       "v1/e2e/recovery",
       {fake::KeyServiceFault::lost},
       "network.offline"},
      {"the key packages refused",
       "POST",
       "v1/e2e/key-packages",
       {fake::KeyServiceFault::status, 503, "network.server_unavailable"},
       "network.server_unavailable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keys.fail_next(c.method, c.path, c.fault);
    auto failed = finish(a1, typed_back(phrase, {1, 2, 3}));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(core::err_code(failed.error()), c.code);
    EXPECT_TRUE(pending(a1));
  }
  auto finished = finish(a1, typed_back(phrase, {1, 2, 3}));
  ASSERT_TRUE(finished.ok()) << core::err_code(finished.error());
  const auto key = held_key(a1);
  ASSERT_TRUE(key);
  EXPECT_EQ(listed_key(alice), b64(key->public_key));
  EXPECT_TRUE(certified_by(*key, a1));
  // The blob was stored in the row whose answer was lost. Still being at version 1 shows that the
  // two later finishes accepted it and did not write it again.
  EXPECT_EQ(kept_blob(alice)->second, 1) << "the blob was kept once";
}

TEST_F(AccountSetupTest, a_kept_blob_of_another_key_or_phrase_is_already_set_up) {
  TestDevice& a1 = fresh_device(alice, device_a1);
  const std::string phrase = begin(a1).value();
  // Another computer of the person finished a set-up of its own meanwhile.
  const OtherBlob theirs = other_blob(alice, new_account_key());
  // The blob has to arrive after begin, which would have refused the set-up had it been there
  // already.
  keys.set_recovery(alice, theirs.blob, 1);

  // The second attempt shows that the first refusal neither used up the pending set-up nor changed
  // the answer.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    auto finished = finish(a1, typed_back(phrase, {0, 4, 8}));
    ASSERT_FALSE(finished.ok());
    EXPECT_EQ(core::err_code(finished.error()), "e2e.already_set_up");
    EXPECT_TRUE(pending(a1));
  }
  EXPECT_EQ(kept_blob(alice)->first, theirs.blob) << "the other blob stays";
}

}  // namespace
}  // namespace zelto::e2e
