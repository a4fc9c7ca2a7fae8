#pragma once
// LabeledExtract and LabeledExpand of RFC 9180 section 4, over HKDF-SHA256: every derivation
// names its protocol version, its suite and its purpose.

#include <cstddef>
#include <string_view>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/error.hpp"
#include "chat-e2e/crypto/hkdf.hpp"

namespace zelto::hpke {

crypto::SecretBytes labeled_extract(crypto::BytesView suite_id, crypto::BytesView salt,
                                    std::string_view label, crypto::BytesView ikm);
crypto::Result<crypto::SecretBytes> labeled_expand(crypto::BytesView suite_id,
                                                   crypto::BytesView prk, std::string_view label,
                                                   crypto::BytesView info, std::size_t length);
// The same under a pseudorandom key made ready once, for several expansions of one secret.
crypto::Result<crypto::SecretBytes> labeled_expand(crypto::BytesView suite_id,
                                                   const crypto::HmacKey& prk,
                                                   std::string_view label, crypto::BytesView info,
                                                   std::size_t length);

}  // namespace zelto::hpke
