/*
 * Computes the hashes that chain a group's commits, and the MAC that confirms them. A commit's
 * confirmed hash covers the interim hash before it and the commit with its signature; the
 * confirmation tag is a MAC over that confirmed hash; the new interim hash covers both and feeds
 * the next commit. Each step needs the result of the one before, so the order is fixed.
 */
#include "chat-e2e/mls/framing/transcript_hash.hpp"

#include "chat-e2e/crypto/constant_time.hpp"
#include "chat-e2e/crypto/hkdf.hpp"

namespace zelto::mls {
namespace {

crypto::Bytes hash(crypto::BytesView data) {
  const auto digest = base::sha256(data);
  return {digest.begin(), digest.end()};
}

}  // namespace

Result<crypto::Bytes> confirmed_transcript_hash(crypto::BytesView interim_transcript_hash_before,
                                                AuthenticatedContentView commit) {
  if (commit.content.content_type() != ContentType::commit) {
    return fail(Error{ErrorCode::unknown_value, "only a commit enters the transcript"});
  }
  WireWriter writer;
  // Both branches must hash the same bytes, or members would disagree on the transcript. The
  // encoded form therefore has to start with the wire format, as the other branch writes it, and
  // must not include the signature, which is added here with its length.
  if (!commit.encoded.empty()) {
    // What was signed is hashed where it lies, between the interim hash and the signature.
    writer.vector(commit.auth.signature);
    ZELTO_TRY(auto signature, writer.finish());
    base::Sha256Stream stream;
    stream.update(interim_transcript_hash_before);
    stream.update(commit.encoded);
    stream.update(signature);
    const auto digest = stream.finish();
    return crypto::Bytes(digest.begin(), digest.end());
  }
  // The interim hash goes in bare, without a length in front, just as the stream above takes it.
  writer.fixed(interim_transcript_hash_before);
  writer.u16(static_cast<std::uint16_t>(commit.wire_format));
  write_framed_content(writer, commit.content);
  writer.vector(commit.auth.signature);
  ZELTO_TRY(auto input, writer.finish());
  return hash(input);
}

Result<crypto::Bytes> interim_transcript_hash(crypto::BytesView confirmed_transcript_hash,
                                              crypto::BytesView confirmation_tag) {
  WireWriter writer;
  writer.fixed(confirmed_transcript_hash);
  writer.vector(confirmation_tag);
  ZELTO_TRY(auto input, writer.finish());
  return hash(input);
}

crypto::Bytes confirmation_tag(crypto::BytesView confirmation_key,
                               crypto::BytesView confirmed_transcript_hash) {
  const crypto::SecretBytes tag = crypto::hmac_sha256(confirmation_key, confirmed_transcript_hash);
  return {tag.begin(), tag.end()};
}

Status verify_confirmation_tag(crypto::BytesView confirmation_key,
                               crypto::BytesView confirmed_transcript_hash, crypto::BytesView tag) {
  if (!crypto::constant_time_equal(confirmation_tag(confirmation_key, confirmed_transcript_hash),
                                   tag)) {
    return fail(Error{ErrorCode::bad_confirmation_tag, "the confirmation tag does not match"});
  }
  return {};
}

}  // namespace zelto::mls
