#pragma once
// The transcript hashes (RFC 9420 section 8.2) that chain every commit of a group into its
// GroupContext, and the confirmation tag that proves a commit's sender reached the same epoch.

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/framing/framed_content.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

// Hash(interim_transcript_hash_before || ConfirmedTranscriptHashInput{wire format, content,
// signature}) of a commit.
Result<crypto::Bytes> confirmed_transcript_hash(crypto::BytesView interim_transcript_hash_before,
                                                AuthenticatedContentView commit);
// Hash(confirmed_transcript_hash || InterimTranscriptHashInput{confirmation tag}).
Result<crypto::Bytes> interim_transcript_hash(crypto::BytesView confirmed_transcript_hash,
                                              crypto::BytesView confirmation_tag);

// MAC(confirmation_key, confirmed_transcript_hash).
crypto::Bytes confirmation_tag(crypto::BytesView confirmation_key,
                               crypto::BytesView confirmed_transcript_hash);
// bad_confirmation_tag unless the tag matches, compared in constant time.
Status verify_confirmation_tag(crypto::BytesView confirmation_key,
                               crypto::BytesView confirmed_transcript_hash, crypto::BytesView tag);

}  // namespace zelto::mls
