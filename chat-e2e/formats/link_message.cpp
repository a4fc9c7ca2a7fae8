/*
 * Converts between a LinkMessage and its bytes: one tag byte, then the payload. Writing and
 * parsing share the tag constants, so both must handle the same set. The payload has no length
 * field and runs to the end of the plaintext.
 */
#include "chat-e2e/formats/link_message.hpp"

#include <string>

#include "base/overloaded.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr std::uint8_t account_seed_tag = 1;
constexpr std::uint8_t join_done_tag = 2;
constexpr std::uint8_t data_tag = 3;

E2eError malformed(crypto::BytesView plaintext) {
  // The detail is the length alone, so no secret content reaches the error.
  return E2eError::malformed("link message", std::to_string(plaintext.size()));
}

}  // namespace

crypto::SecretBytes link_message_plaintext(const LinkMessage& message) {
  return std::visit(
      base::Overloaded{
          [](const LinkAccountSeed& seed) {
            return crypto::concat<crypto::SecretBytes>({{&account_seed_tag, 1}, seed.key.seed});
          },
          [](const LinkJoinDone&) { return crypto::SecretBytes{join_done_tag}; },
          [](const LinkData& data) {
            return crypto::concat<crypto::SecretBytes>({{&data_tag, 1}, data.data});
          },
      },
      message);
}

E2eResult<LinkMessage> link_message_parse(crypto::BytesView plaintext) {
  if (plaintext.empty()) return fail(malformed(plaintext));
  // Relies on the empty check above: an empty view has no first byte to skip or to switch on.
  const crypto::BytesView rest = plaintext.subspan(1);
  switch (plaintext[0]) {
    case account_seed_tag: {
      if (rest.size() != account_seed_bytes) return fail(malformed(plaintext));
      ZELTO_TRY(auto key, account_key_from_seed(rest));
      return LinkMessage(LinkAccountSeed{std::move(key)});
    }
    case join_done_tag:
      if (!rest.empty()) return fail(malformed(plaintext));
      return LinkMessage(LinkJoinDone{});
    case data_tag:
      // No length check here: the single byte 3 parses as Data with an empty payload.
      return LinkMessage(LinkData{crypto::to_secret(rest)});
    default:
      return fail(malformed(plaintext));
  }
}

}  // namespace zelto::chat_e2e
