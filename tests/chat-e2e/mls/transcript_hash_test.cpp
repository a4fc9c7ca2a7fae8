// The transcript hashes and the confirmation tag against the published transcript-hashes cases
// of suite 1, and a tag that differs in one bit refused.

#include <gtest/gtest.h>

#include "chat-e2e/mls/framing/framed_content.hpp"
#include "chat-e2e/mls/framing/transcript_hash.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;
using test::hex_at;
using test::text_at;
using test::to_hex;

TEST(TranscriptHash, matches_every_published_commit) {
  const auto cases = test::testdata_json("mls/transcript-hashes.json");
  std::size_t checked = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    if (!test::in_suite_profile(c, "transcript-hashes", i)) continue;
    SCOPED_TRACE(i);
    auto commit = decode_authenticated_content(hex_at(c, "authenticated_content"));
    ASSERT_TRUE(commit.ok()) << commit.error().text;
    const Bytes& tag = *commit.value().auth.confirmation_tag;
    const Bytes key = hex_at(c, "confirmation_key");

    auto confirmed =
        confirmed_transcript_hash(hex_at(c, "interim_transcript_hash_before"), commit.value());
    ASSERT_TRUE(confirmed.ok()) << confirmed.error().text;
    EXPECT_EQ(to_hex(confirmed.value()), text_at(c, "confirmed_transcript_hash_after"));
    // The same from the content as it lies in what its signature covers, under a group context
    // with extensions, as a received commit is hashed.
    GroupContext context{1, Bytes(16, 7), 3, Bytes(32, 1), Bytes(32, 2), {{5, Bytes(40, 9)}}};
    const auto tbs =
        framed_content_sign_content(commit.value().wire_format, commit.value().content, context)
            .value();
    AuthenticatedContentView signed_view(commit.value());
    signed_view.encoded = framed_content_in_tbs(tbs, commit.value().content, context).value();
    EXPECT_EQ(
        to_hex(confirmed_transcript_hash(hex_at(c, "interim_transcript_hash_before"), signed_view)
                   .value()),
        text_at(c, "confirmed_transcript_hash_after"));
    EXPECT_EQ(to_hex(interim_transcript_hash(confirmed.value(), tag).value()),
              text_at(c, "interim_transcript_hash_after"));
    EXPECT_TRUE(verify_confirmation_tag(key, confirmed.value(), tag).ok());

    Bytes flipped = tag;
    flipped.back() ^= 1;
    EXPECT_EQ(verify_confirmation_tag(key, confirmed.value(), flipped).error().code,
              ErrorCode::bad_confirmation_tag);
    ++checked;
  }
  EXPECT_GT(checked, 0u);
}

}  // namespace
}  // namespace zelto::mls
