#pragma once
// The recovery phrase: twelve words of the BIP-39 English list that encode the recovery secret
// (its 128 bits, then the first 4 bits of its SHA-256, as twelve 11-bit indexes into the list).

#include <string_view>

#include "base/secret.hpp"
#include "chat-e2e/recovery/recovery_secret.hpp"

namespace zelto::chat_e2e {

constexpr std::size_t recovery_word_count = 12;

// The twelve words in lower case, joined by single spaces.
base::SecretString recovery_words_make(const RecoverySecret& secret);

// Words as the person typed them: split at Unicode white space, each lower-cased with the full
// Unicode mapping, then looked up exactly. Fails with the recovery error "a recovery key is 12
// words" for any other count, and "not a recovery key: …" for a word outside the list (by its
// 0-based position) or a checksum that does not match.
E2eResult<RecoverySecret> recovery_words_parse(std::string_view typed);

}  // namespace zelto::chat_e2e
