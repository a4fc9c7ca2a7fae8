// The link handshake: two devices with one code and context end with channels that talk; every
// malformed or mismatching message is refused as such; a failing random source makes no scalar;
// and any change of code or context texts is caught by the confirmation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/sha256.hpp"
#include "chat-e2e/formats/link_handshake.hpp"
#include "chat-e2e/link/linked_pair.hpp"
#include "chat-e2e/link/scripted_random.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::chat_e2e {
namespace {

using crypto::Bytes;
using test::link_context;
using test::ScriptedRandom;
using zelto::test::to_hex;

// Runs the handshake in its order (link_start, link_answer, link_answer_accept,
// link_confirmation_check) and changes one input at a time. An empty message or a wrong leading
// byte is refused as malformed with the size of the whole message, while wrong lengths or values
// behind a right leading byte mostly end as a mismatch. The handshake is moved into the accept
// step, so tests that need several attempts make a new start for each. Random sources are seeded
// or scripted, which keeps every run the same.
std::string refusal(const E2eError& error) { return error.text(); }
// One text serves a wrong code, a damaged value and a SPAKE2 part of the wrong length, so the
// refusal does not tell these apart.
const std::string mismatch = "the link code did not match";

TEST(LinkContextHash, covers_the_label_and_three_length_prefixed_texts) {
  std::string hashed("qz-chat link 1");
  // Added by itself because a std::string built from a literal stops at the terminator and would
  // not hold the NUL.
  hashed.push_back('\0');
  for (std::string_view text :
       {link_context.link_id, link_context.user_id, link_context.new_device_id}) {
    // The length of a 36-character UUID text as four bytes, most significant first: 0x24 is 36.
    // The braces list single characters, so the zeros are kept. The prefixes fix where each text
    // ends; without them, moving a character from one text to its neighbour would give the same
    // hash.
    hashed += std::string{'\0', '\0', '\0', '\x24'};
    hashed += text;
  }
  // 14 label characters, 1 NUL and three times 4 + 36 make 135, which checks the hand-built input
  // before it is hashed.
  ASSERT_EQ(hashed.size(), 135u);
  const auto expected = base::sha256(crypto::label_bytes(hashed));
  const LinkContextHash got = link_context_hash(link_context);
  EXPECT_EQ(to_hex(got.hash), to_hex(expected));
  EXPECT_EQ(to_hex(got.id_new), to_hex(crypto::label_bytes("new:")) + to_hex(expected));
  EXPECT_EQ(to_hex(got.id_old), to_hex(crypto::label_bytes("old:")) + to_hex(expected));
}

TEST(LinkHandshake, two_devices_with_one_code_end_with_channels_that_talk) {
  test::LinkedPair pair = test::linked_pair();
  // One frame goes each way, because each direction has its own key and a single frame would prove
  // only half of the crossing.
  const Bytes to_old =
      link_frame_send(pair.new_device, LinkData{crypto::to_secret(crypto::label_bytes("hi"))})
          .value();
  auto opened = link_frame_open(pair.old_device, to_old);
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  const auto& data = std::get<LinkData>(std::get<LinkMessage>(opened.value())).data;
  EXPECT_EQ(std::string(data.begin(), data.end()), "hi");
  const Bytes to_new = link_frame_send(pair.old_device, LinkJoinDone{}).value();
  ASSERT_TRUE(link_frame_open(pair.new_device, to_new).ok());
}

TEST(LinkHandshake, message_sizes_are_as_the_wire_has_them) {
  base::SeededRandom random(1);
  auto started = link_start("482913", link_context, random).value();
  // 1 leading byte and a SPAKE2 message of 33: a side letter and a 32-byte point. The letter is
  // 0x41, 'A', for the device that starts and 0x42, 'B', for the one that answers.
  EXPECT_EQ(started.message.size(), 34u);
  EXPECT_EQ(started.message[0], 0x01);
  EXPECT_EQ(started.message[1], 0x41);
  // The space in the code is ignored. The accept step below succeeds against a start made with
  // "482913", so both spellings lead to one key.
  auto answered = link_answer("482 913", link_context, started.message, random).value();
  // 1 leading byte, 33 bytes of SPAKE2 message and the old device's 32-byte confirmation. The new
  // device's confirmation needs no SPAKE2 part, hence 1 + 32 = 33 below.
  EXPECT_EQ(answered.message.size(), 66u);
  EXPECT_EQ(answered.message[0], 0x02);
  EXPECT_EQ(answered.message[1], 0x42);
  auto accepted = link_answer_accept(std::move(started.handshake), answered.message).value();
  EXPECT_EQ(accepted.confirmation.size(), 33u);
  EXPECT_EQ(accepted.confirmation[0], 0x03);
}

TEST(LinkHandshake, the_old_device_refuses_starts_as_the_table_says) {
  base::SeededRandom random(2);
  const Bytes start = link_start("482913", link_context, random).value().message;
  Bytes led_by_2 = start;
  led_by_2[0] = 0x02;
  // One byte short and one byte long around the right 33. Both keep the leading 0x01, so they pass
  // the outer check and are refused later.
  Bytes short_spake2(start.begin(), start.end() - 1);
  Bytes long_spake2 = start;
  long_spake2.push_back(0);
  struct Case {
    const char* name;
    Bytes start;
    std::string refusal;
  };
  // The number in a malformed text counts the leading byte too: 0x01 alone gives 1, and the full
  // start with a changed first byte gives 34. A start with nothing after its leading byte is
  // malformed, not a mismatch.
  const std::vector<Case> cases = {
      {"empty", {}, "malformed link start: 0"},
      {"the byte 0x01 alone", {0x01}, "malformed link start: 1"},
      {"led by 0x02", led_by_2, "malformed link start: 34"},
      {"a SPAKE2 message of 32 bytes", short_spake2, mismatch},
      {"a SPAKE2 message of 34 bytes", long_spake2, mismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto answered = link_answer("482913", link_context, c.start, random);
    ASSERT_FALSE(answered.ok());
    EXPECT_EQ(refusal(answered.error()), c.refusal);
  }
  // The start is the valid one here, so the five-digit code is what gets refused, with a text of
  // its own.
  auto bad_code = link_answer("48291", link_context, start, random);
  ASSERT_FALSE(bad_code.ok());
  EXPECT_EQ(refusal(bad_code.error()), "link: a link code is 6 digits");
}

TEST(LinkHandshake, the_new_device_refuses_answers_as_the_table_says) {
  base::SeededRandom random(3);
  // link_answer_accept takes the handshake by move, so each case below needs one of its own.
  const auto fresh = [&] { return link_start("482913", link_context, random).value(); };
  auto probe = fresh();
  const Bytes answer = link_answer("482913", link_context, probe.message, random).value().message;
  Bytes wrong_confirmation = answer;
  wrong_confirmation.back() ^= 1;
  Bytes led_by_3 = answer;
  led_by_3[0] = 0x03;
  Bytes longer_spake2 = answer;
  // Offset 34 is just past the leading byte and the 33-byte SPAKE2 message. The zero lengthens
  // that part to 34, while the last 32 bytes are still the confirmation.
  longer_spake2.insert(longer_spake2.begin() + 34, 0);
  // The shortest answer that is not malformed: 1 + 1 + 32 = 34 bytes. At 33 bytes, taking off the
  // leading byte and the confirmation leaves nothing for SPAKE2, and the answer is refused as
  // malformed.
  Bytes one_byte_spake2 = {0x02, 0x42};
  one_byte_spake2.insert(one_byte_spake2.end(), answer.end() - 32, answer.end());
  struct Case {
    const char* name;
    Bytes answer;
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {"empty", {}, "malformed link answer: 0"},
      {"33 bytes", Bytes(answer.begin(), answer.begin() + 33), "malformed link answer: 33"},
      {"led by 0x03", led_by_3, "malformed link answer: 66"},
      {"66 bytes whose last 32 are wrong", wrong_confirmation, mismatch},
      {"a SPAKE2 part of 34 bytes", longer_spake2, mismatch},
      {"34 bytes: a SPAKE2 part of one byte", one_byte_spake2, mismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto accepted = link_answer_accept(std::move(fresh().handshake), c.answer);
    ASSERT_FALSE(accepted.ok());
    EXPECT_EQ(refusal(accepted.error()), c.refusal);
  }
}

TEST(LinkHandshake, the_old_device_refuses_confirmations_as_the_table_says) {
  base::SeededRandom random(4);
  auto started = link_start("482913", link_context, random).value();
  // Each call draws afresh from the shared random source, so two answers to one start have
  // different scalars and therefore different keys.
  const auto answered = [&] {
    return link_answer("482913", link_context, started.message, random).value();
  };
  // The confirmation that belongs to one answer: the old device keeps that answer's keys.
  auto first = answered();
  // Only the handshake is moved out of started; its message stays usable for the second answer in
  // the table.
  const Bytes confirmation =
      link_answer_accept(std::move(started.handshake), first.message).value().confirmation;
  const LinkKeys keys = first.keys;
  // Shows first that these keys and this confirmation belong together, so the refusals below come
  // from what each case changes.
  ASSERT_TRUE(link_confirmation_check(keys, confirmation).ok());

  Bytes longer = confirmation;
  longer.push_back(0);
  Bytes led_by_4 = confirmation;
  led_by_4[0] = 0x04;
  Bytes wrong = confirmation;
  // Byte 5 lies inside the 32-byte value, which fills bytes 1 to 32 behind the leading byte.
  wrong[5] ^= 0x80;
  struct Case {
    const char* name;
    LinkKeys keys;
    Bytes confirmation;
    std::string refusal;
  };
  // Only an empty message or a wrong leading byte is malformed here. 0x03 alone is a mismatch,
  // unlike a start of 0x01 alone, which is malformed.
  const std::vector<Case> cases = {
      {"empty", keys, {}, "malformed link confirmation: 0"},
      {"33 bytes led by 0x04", keys, led_by_4, "malformed link confirmation: 33"},
      {"34 bytes led by 0x03", keys, longer, mismatch},
      {"the byte 0x03 alone", keys, {0x03}, mismatch},
      {"a changed value", keys, wrong, mismatch},
      // A second answer to the same start has keys of its own.
      {"the confirmation of another answer", answered().keys, confirmation, mismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto checked = link_confirmation_check(c.keys, c.confirmation);
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(refusal(checked.error()), c.refusal);
  }
}

TEST(LinkHandshake, any_other_code_or_context_text_fails_the_confirmation) {
  struct Case {
    const char* name;
    std::string_view old_code;
    LinkContext old_context;
  };
  // Each case differs from the new device's side in one place, by a single character: the code
  // ends in 4 instead of 3, or one id has another last digit.
  const std::vector<Case> cases = {
      {"another code", "482914", link_context},
      {"another link",
       "482913",
       {"3f2a8c1e-5b7d-4e9f-a0b1-c2d3e4f5a6b8", link_context.user_id, link_context.new_device_id}},
      {"another user",
       "482913",
       {link_context.link_id, "6f1c2a4e-3b5d-4e7f-8a9b-0c1d2e3f4a5c", link_context.new_device_id}},
      {"another new device",
       "482913",
       {link_context.link_id, link_context.user_id, "9d8e7f6a-5b4c-4d3e-8f2a-1b0c9d8e7f6b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeded anew for each case, so the cases share the same draws and differ only in code or
    // context.
    base::SeededRandom random(5);
    auto started = link_start("482913", link_context, random).value();
    auto answered = link_answer(c.old_code, c.old_context, started.message, random);
    // The old device cannot notice the difference yet and answers as usual. The new device finds
    // it when it checks the confirmation carried in that answer.
    ASSERT_TRUE(answered.ok()) << answered.error().text();
    auto accepted = link_answer_accept(std::move(started.handshake), answered.value().message);
    ASSERT_FALSE(accepted.ok());
    EXPECT_EQ(accepted.error().kind(), E2eError::Kind::LinkCodeMismatch);
  }
}

TEST(LinkHandshake, a_failing_random_source_makes_no_scalar) {
  // Made with a working source, so link_answer below has a valid start and can fail only for want
  // of randomness.
  const Bytes start = [] {
    base::SeededRandom random(6);
    return link_start("482913", link_context, random).value().message;
  }();
  // Nothing at all, and 63 of the 64 bytes: the partial draw is not taken for a scalar.
  for (std::size_t available : {0u, 32u, 63u}) {
    SCOPED_TRACE(available);
    ScriptedRandom for_start(std::vector<std::uint8_t>(available, 0x5a));
    auto started = link_start("482913", link_context, for_start);
    ASSERT_FALSE(started.ok());
    // Lack of randomness is reported as a storage failure and not as a mismatch, so it cannot be
    // taken for a wrongly typed code.
    EXPECT_EQ(started.error().kind(), E2eError::Kind::StorageFailure);
    EXPECT_EQ(refusal(started.error()), "storage: no randomness: the script ran out");

    ScriptedRandom for_answer(std::vector<std::uint8_t>(available, 0x5a));
    auto answered = link_answer("482913", link_context, start, for_answer);
    ASSERT_FALSE(answered.ok());
    EXPECT_EQ(refusal(answered.error()), "storage: no randomness: the script ran out");
  }
  // The code is read before anything is drawn.
  ScriptedRandom untouched({});
  // The script is empty, so any draw would fail with the storage error. Getting the code's error
  // and a count of 0 draws shows that the code is checked first.
  auto bad_code = link_start("4829", link_context, untouched);
  ASSERT_FALSE(bad_code.ok());
  EXPECT_EQ(refusal(bad_code.error()), "link: a link code is 6 digits");
  EXPECT_EQ(untouched.draws(), 0u);
}

}  // namespace
}  // namespace zelto::chat_e2e
