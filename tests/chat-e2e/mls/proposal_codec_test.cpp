// Proposals and commits: the published messages cases read and write back byte for byte, every
// proposal type outside the profile is refused by the reader, and pre-shared keys and ReInit
// are read but refused with their own errors.

#include <gtest/gtest.h>

#include "chat-e2e/mls/framing/commit.hpp"
#include "chat-e2e/mls/framing/proposal.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;
using test::from_hex;
using test::hex_at;
using test::to_hex;

// The published bodies come without their type: the type is put in front to read them.
Bytes with_type(ProposalType type, const Bytes& body) {
  // The wire form starts with the type as two bytes, high byte first. For remove, value 3, the
  // prefix is 00 03, so the body 00000002 becomes 000300000002.
  const auto value = static_cast<std::uint16_t>(type);
  Bytes out = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Reading and writing are checked against the same published bytes, so a field that both sides got
// wrong in the same way would still fail to match. The type is checked as well, since the bytes
// alone do not show which alternative the reader chose.
TEST(ProposalCodec, reads_and_writes_every_published_proposal_body) {
  const auto cases = test::testdata_json("mls/messages.json");
  const std::pair<const char*, ProposalType> bodies[] = {
      {"add_proposal", ProposalType::add},
      {"update_proposal", ProposalType::update},
      {"remove_proposal", ProposalType::remove},
      {"pre_shared_key_proposal", ProposalType::psk},
      {"re_init_proposal", ProposalType::reinit},
      {"external_init_proposal", ProposalType::external_init},
      {"group_context_extensions_proposal", ProposalType::group_context_extensions},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (const auto& [key, type] : bodies) {
      SCOPED_TRACE(testing::Message() << "case " << i << " " << key);
      const Bytes encoded = with_type(type, hex_at(cases[i], key));
      auto proposal = decode_proposal(encoded);
      // This has to be a fatal check, because the lines after it call value() on the result. It
      // also ends the whole test, so later cases are not reached after a first refusal.
      ASSERT_TRUE(proposal.ok()) << proposal.error().text;
      EXPECT_EQ(proposal.value().type(), type);
      EXPECT_EQ(to_hex(encode_proposal(proposal.value()).value()), to_hex(encoded));
    }
    SCOPED_TRACE(testing::Message() << "case " << i << " commit");
    // A commit body carries no proposal type, so it is read as published, without with_type.
    auto commit = decode_commit(hex_at(cases[i], "commit"));
    ASSERT_TRUE(commit.ok()) << commit.error().text;
    EXPECT_EQ(to_hex(encode_commit(commit.value()).value()), test::text_at(cases[i], "commit"));
  }
}

TEST(ProposalCodec, refuses_what_the_profile_does_not_read) {
  struct Case {
    const char* name;
    const char* hex;
    ErrorCode code;
  };
  // The remove rows vary one valid encoding, 0003 00000002, which removes leaf 2: one stops after
  // three of the four index bytes, the other adds a byte after them. The reinit row reads as type
  // 0005, an empty group id 00, version 0002, suite 0001 and no extensions 00, so only the version
  // is out of range.
  const Case cases[] = {
      {"reserved type 0", "000000000002", ErrorCode::unknown_proposal_type},
      {"a type past the known ones", "000800", ErrorCode::unknown_proposal_type},
      {"a private-use type", "f00000000002", ErrorCode::unknown_proposal_type},
      {"remove cut short", "0003000000", ErrorCode::truncated},
      {"a byte after the proposal", "00030000000200", ErrorCode::leftover_bytes},
      {"external psk id type 3", "000403000000", ErrorCode::unknown_value},
      {"reinit for version 2", "0005000002000100", ErrorCode::unknown_value},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // from_hex only turns the row into bytes; the refusal has to come from decode_proposal.
    auto proposal = decode_proposal(from_hex(c.hex));
    ASSERT_FALSE(proposal.ok());
    EXPECT_EQ(proposal.error().code, c.code) << proposal.error().text;
  }
}

// Both kinds decode without error in the published bodies above, so the refusal belongs to
// require_supported. A caller that decodes a proposal and skips that call would let them through.
TEST(ProposalCodec, refuses_pre_shared_keys_and_reinit_with_their_own_errors) {
  const Proposal psk{
      PreSharedKey{PreSharedKeyID{PskType::external, Bytes{1}, {}, {}, 0, Bytes{2}}}};
  const Proposal reinit{ReInit{Bytes{3}, 1, 1, {}}};
  EXPECT_EQ(require_supported(psk).error().text, "pre-shared keys are not supported");
  EXPECT_EQ(require_supported(psk).error().code, ErrorCode::psk_not_supported);
  EXPECT_EQ(require_supported(reinit).error().text, "reinit is not supported");
  EXPECT_EQ(require_supported(reinit).error().code, ErrorCode::reinit_not_supported);
  // Three kinds that must pass, so that a require_supported which refused everything would not
  // satisfy this test.
  EXPECT_TRUE(require_supported(Proposal{Remove{1}}).ok());
  EXPECT_TRUE(require_supported(Proposal{ExternalInit{Bytes{4}}}).ok());
  EXPECT_TRUE(require_supported(Proposal{GroupContextExtensions{}}).ok());
}

TEST(ProposalCodec, commit_lists_proposals_inline_and_by_reference) {
  // One entry of each alternative: a Proposal is written inline with tag 01, plain Bytes are
  // written as a reference with tag 02. The path is left unset, which gives the final 00.
  const Commit commit{{ProposalOrRef{Proposal{Remove{2}}}, ProposalOrRef{Bytes(32, 0xab)}}};
  // The length 0x29 is 41: the inline entry takes 1 tag + 2 type + 4 index = 7 bytes, and the
  // reference takes 1 tag + 1 length + 32 = 34.
  const Bytes encoded = encode_commit(commit).value();
  // proposals<V> of 41 bytes: inline Remove of leaf 2, then a 32-byte reference; no path.
  EXPECT_EQ(to_hex(encoded),
            "29"
            "01"
            "0003"
            "00000002"
            "02"
            "20" +
                to_hex(Bytes(32, 0xab)) + "00");
  EXPECT_EQ(decode_commit(encoded).value(), commit);
  // A ProposalOrRef type other than 1 and 2.
  EXPECT_EQ(decode_commit(from_hex("010300")).error().code, ErrorCode::unknown_value);
}

}  // namespace
}  // namespace zelto::mls
