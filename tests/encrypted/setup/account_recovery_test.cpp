// Recovering the account key from the twelve words: a set-up on one computer recovered on a
// second one of the same person (the same account key, the encrypted chats rejoined), the
// refusals of the recovery's table, and a recovered key that replaces the one a device held.

#include "core/e2e/chat_encryption_start.hpp"
#include "tests/encrypted/setup/account_key_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

// Recovery is checked here by comparing what recover answers with the key the device holds
// afterwards and with what the fake key service lists. The first test sets up on one computer and
// recovers on another; the last two put the account key and the blob into the service by hand. The
// three chat ids serve the first test, each for a different outcome of rejoining. The rows of a
// table share one device and one service, so each row counts on the refusals before it having
// stored nothing.
const std::string dm_ab = "c0000000-0000-4000-8000-0000000000d1";
const std::string never_started = "c0000000-0000-4000-8000-0000000000d2";
const std::string unreachable = "c0000000-0000-4000-8000-0000000000d3";

class AccountRecoveryTest : public AccountKeyTest {
 protected:
  // A chat of alice and bob that the list shows as encrypted.
  void add_encrypted_chat(const std::string& id) {
    // The flag marks the chat as encrypted in the list and nothing more: no group comes with it,
    // so a test that needs one has to start it.
    fake::ChatConversation conversation;
    conversation.id = id;
    conversation.kind = "dm";
    conversation.created_by = alice;
    conversation.members = {{alice}, {bob}};
    conversation.encrypted = true;
    chats.add_conversation(std::move(conversation));
  }

  // A lookup that fails counts as holding no group, so true means that the engine's client both
  // answered and had a group for the chat.
  bool holds_group(TestDevice& device, const std::string& chat) {
    return inspect(device, [&](EngineState* state) {
      auto group = chat_e2e::client_group_of_chat(state->client, chat);
      return group.ok() && group.value().has_value();
    });
  }

  // Twelve list words whose checksum does not hold: the phrase with its last word changed.
  static std::string bad_checksum(const std::string& phrase) {
    // The phrase must have at least one word, as back() on an empty vector is undefined.
    std::vector<std::string> words = words_of(phrase);
    // A changed last word can by chance still give a valid checksum, so each candidate goes
    // through the real parser and the first one it refuses is returned. If "abandon" happens to
    // parse, "ability" is tried next.
    for (const char* last : {"abandon", "ability", "able", "about", "above", "absent"}) {
      words.back() = last;
      std::string text = words[0];
      for (std::size_t i = 1; i < words.size(); ++i) text += " " + words[i];
      if (!chat_e2e::recovery_words_parse(text).ok()) return text;
    }
    // ASSERT and FAIL need a void function, so the failure is recorded here and an empty string
    // returned.
    ADD_FAILURE() << "every candidate made a valid phrase";
    return {};
  }
};

TEST_F(AccountRecoveryTest, a_second_computer_recovers_the_key_set_up_on_the_first) {
  TestDevice& a1 = fresh_device(alice, device_a1);
  const std::string phrase = set_up(a1);
  TestDevice& b1 = device(bob, device_b1);
  add_encrypted_chat(dm_ab);
  add_encrypted_chat(never_started);
  add_encrypted_chat(unreachable);
  list_chat(a1, dm_ab, core::ConversationKind::dm, bob);
  auto started = run(e2e_start_chat_encryption(*client_of(a1).client, a1.engine, uuid(dm_ab)));
  ASSERT_TRUE(started.ok()) << core::err_code(started.error());
  // The fault names the path of this one chat, so the other two are answered as usual while
  // recovery meets a 500 here.
  keys.fail_next("GET", "v1/conversations/" + unreachable + "/e2e",
                 {fake::KeyServiceFault::status, 500, "server.error"});

  TestDevice& a2 = fresh_device(alice, device_a2);
  // The phrase is typed back as untidily as possible: "ab cd" becomes two spaces, "AB", tab,
  // space, newline, "CD" and a no-break space. Subtracting 32 turns a lower-case ASCII letter into
  // its capital, 'a' (97) into 'A' (65), which holds because the phrase has only such letters and
  // spaces.
  std::string typed = "  ";
  for (char c : phrase) typed += c == ' ' ? std::string("\t \n") : std::string(1, char(c - 32));
  auto recovered = recover(a2, typed + "\u00a0");
  ASSERT_TRUE(recovered.ok()) << core::err_code(recovered.error());
  EXPECT_EQ(*recovered, std::vector<core::Uuid>{uuid(unreachable)})
      << "the chat never started is passed over; the one that failed is answered";

  const auto first = held_key(a1);
  const auto second = held_key(a2);
  ASSERT_TRUE(first && second);
  // Equal seeds show that a2 opened the blob of the first set-up and did not make a key of its
  // own.
  EXPECT_EQ(b64(second->seed), b64(first->seed));
  EXPECT_TRUE(certified_by(*first, a2));
  EXPECT_TRUE(certified_by(*first, a1));
  EXPECT_GE(keys.device(alice, device_a2)->key_packages.size(), 25u);
  EXPECT_TRUE(holds_group(a2, dm_ab));
  // What bob's computer reads of alice now: one account key, both computers under it.
  auto directory = run(api_e2e_user_devices(*api(), b1.token, uuid(alice)));
  ASSERT_TRUE(directory.ok());
  ASSERT_TRUE(directory->account_key);
  EXPECT_EQ(b64(directory->account_key->public_key), b64(first->public_key));
  EXPECT_EQ(directory->devices.size(), 2u);
}

TEST_F(AccountRecoveryTest, words_that_are_no_recovery_phrase_are_refused_before_the_blob) {
  TestDevice& a1 = fresh_device(alice, device_a1);
  const std::string phrase = set_up(a1);
  TestDevice& a2 = fresh_device(alice, device_a2);
  // Cutting at the last space drops the twelfth word together with its separator.
  const std::string eleven = phrase.substr(0, phrase.rfind(' '));
  const struct {
    const char* name;
    std::string words;
  } cases[] = {
      {"eleven words", eleven},
      {"thirteen words", phrase + " abandon"},
      {"commas for spaces",
       [&] {
         std::string text = phrase;
         for (char& c : text) c = c == ' ' ? ',' : c;
         return text;
       }()},
      {"a misspelt word", "x" + phrase},
      {"a wrong checksum", bad_checksum(phrase)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto recovered = recover(a2, c.words);
    ASSERT_FALSE(recovered.ok());
    EXPECT_EQ(core::err_code(recovered.error()), "e2e.wrong_words");
  }
  // The one request comes from a1's set_up. Five refused phrases added none, so the words are
  // judged before the blob is asked for.
  EXPECT_EQ(requests("GET", "/v1/e2e/recovery"), 1u) << "only the set-up's question";
  EXPECT_FALSE(held_key(a2));
  EXPECT_FALSE(keys.device(alice, device_a2));
}

TEST_F(AccountRecoveryTest, each_refusal_of_the_service_or_the_blob_answers_its_code) {
  TestDevice& c1 = fresh_device(carol, device_c1);
  // The first blob seals the key that the service will list, the second a key that is never
  // listed; each has a phrase of its own.
  const chat_e2e::AccountKey listed = new_account_key();
  const OtherBlob of_listed = other_blob(carol, listed);
  const OtherBlob of_another = other_blob(carol, new_account_key());

  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string words;
    std::string code;
  };
  // The order of the rows matters, since arrange changes the service and nothing undoes it. The
  // blob placed in the second row is still there when the third lists the account key, and the
  // fourth replaces it with one that its words do open but whose key is not the listed one.
  const Case cases[] = {
      {"never set up", [] {}, of_listed.phrase, "e2e.no_recovery"},
      {"a blob but no account key listed", [&] { keys.set_recovery(carol, of_listed.blob, 1); },
       of_listed.phrase, "e2e.no_recovery"},
      {"the words of another phrase", [&] { keys.set_account_key(carol, b64(listed.public_key)); },
       of_another.phrase, "e2e.wrong_words"},
      {"the blob of another account key", [&] { keys.set_recovery(carol, of_another.blob, 1); },
       of_another.phrase, "e2e.wrong_words"},
      {"offline", [&] { keys.set_offline(true); }, of_listed.phrase, "network.offline"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    auto recovered = recover(c1, c.words);
    ASSERT_FALSE(recovered.ok());
    EXPECT_EQ(core::err_code(recovered.error()), c.code);
    EXPECT_FALSE(held_key(c1));
  }
  keys.set_offline(false);
  EXPECT_FALSE(keys.device(carol, device_c1)) << "no refusal registered the device";

  // The fourth row left the other key's blob in the service, so the matching one is put back.
  // Recovery then works on the very device that was refused five times.
  keys.set_recovery(carol, of_listed.blob, 1);
  auto recovered = recover(c1, of_listed.phrase);
  ASSERT_TRUE(recovered.ok()) << core::err_code(recovered.error());
  EXPECT_TRUE(recovered->empty());
}

TEST_F(AccountRecoveryTest, a_recovered_key_replaces_the_one_the_device_held) {
  TestDevice& a1 = device(alice, device_a1);
  const auto before = held_key(a1);
  // The person set encryption up afresh elsewhere.
  const chat_e2e::AccountKey fresh = new_account_key();
  const OtherBlob sealed = other_blob(alice, fresh);
  // Both are replaced together, because a recovery needs the blob's key to be the one listed.
  keys.set_account_key(alice, b64(fresh.public_key));
  keys.set_recovery(alice, sealed.blob, 1);

  auto recovered = recover(a1, sealed.phrase);
  ASSERT_TRUE(recovered.ok()) << core::err_code(recovered.error());
  const auto after = held_key(a1);
  ASSERT_TRUE(after);
  // If the device held no key before, the comparison is with an empty string, which the base64 of
  // a seed does not equal.
  EXPECT_NE(b64(after->seed), before ? b64(before->seed) : "");
  EXPECT_EQ(b64(after->seed), b64(fresh.seed));
  EXPECT_TRUE(certified_by(fresh, a1));
}

}  // namespace
}  // namespace zelto::e2e
