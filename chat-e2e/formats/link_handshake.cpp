/*
 * Runs the three-message exchange that turns a link code into a frame channel on each device. The
 * new device calls link_start, then link_answer_accept with the reply; the old device calls
 * link_answer, keeps the returned keys, and passes them to link_confirmation_check. Neither side
 * gets a channel before the other's confirmation value has matched its own derivation. Both must
 * start from the same code and context.
 */
#include "chat-e2e/formats/link_handshake.hpp"

#include <string>
#include <utility>

#include "base/secret.hpp"
#include "chat-e2e/crypto/constant_time.hpp"
#include "chat-e2e/formats/link_code.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr std::size_t confirmation_bytes = link_key_bytes;

// Only the length of a refused message goes into the error, none of its bytes.
E2eError malformed(const char* what, crypto::BytesView message) {
  return E2eError::malformed(what, std::to_string(message.size()));
}

// The code's digits as the SPAKE2 password, then this side's state over fresh entropy.
E2eResult<crypto::Spake2> spake2_start(crypto::Spake2Side side, std::string_view code,
                                       const LinkContextHash& hashed, base::RandomSource& random) {
  // The code is checked before any randomness is drawn, so a mistyped one costs no entropy.
  ZELTO_TRY(const base::SecretString digits, link_code_normalise(code));
  crypto::SecretBytes entropy(crypto::spake2_entropy_bytes);
  if (auto drawn = random.fill_or_fail(entropy); !drawn) {
    return fail(E2eError::no_randomness(std::move(drawn).error()));
  }
  // Both sides pass the new device's identity first, whatever their own role, so that the two runs
  // agree on who is who.
  auto started = crypto::Spake2::start(side, crypto::label_bytes(digits.view()), hashed.id_new,
                                       hashed.id_old, entropy);
  if (!started) return fail(E2eError::link_failure("the key exchange could not start"));
  return std::move(started).value();
}

}  // namespace

E2eResult<LinkStarted> link_start(std::string_view code, const LinkContext& context,
                                  base::RandomSource& random) {
  const LinkContextHash hashed = link_context_hash(context);
  ZELTO_TRY(crypto::Spake2 spake2, spake2_start(crypto::Spake2Side::a, code, hashed, random));
  // The message has to be read out before the next line moves the SPAKE2 state into the handshake.
  crypto::Bytes message = crypto::concat({{&link_start_tag, 1}, spake2.message()});
  return LinkStarted{LinkHandshake{std::move(spake2), hashed.hash}, std::move(message)};
}

E2eResult<LinkAnswered> link_answer(std::string_view code, const LinkContext& context,
                                    crypto::BytesView start, base::RandomSource& random) {
  // Two bytes are the tag and at least one byte of key exchange message; whether the rest is
  // acceptable is left to `finish`.
  if (start.size() < 2 || start[0] != link_start_tag) return fail(malformed("link start", start));
  const LinkContextHash hashed = link_context_hash(context);
  ZELTO_TRY(crypto::Spake2 spake2, spake2_start(crypto::Spake2Side::b, code, hashed, random));
  // Built before `finish` consumes the state; the confirmation value is appended once the keys
  // exist.
  crypto::Bytes message = crypto::concat({{&link_answer_tag, 1}, spake2.message()});
  auto key = std::move(spake2).finish(start.subspan(1));
  if (!key) return fail(E2eError::link_code_mismatch());
  LinkKeys keys = link_keys_derive(key.value(), hashed.hash);
  message.insert(message.end(), keys.confirm_old_key.begin(), keys.confirm_old_key.end());
  return LinkAnswered{std::move(keys), std::move(message)};
}

E2eResult<LinkAccepted> link_answer_accept(LinkHandshake handshake, crypto::BytesView answer) {
  // The minimum keeps the subtraction below from wrapping and leaves the peer message at least one
  // byte. In a 66-byte answer the peer message is bytes 1 to 33 and the confirmation the last 32.
  if (answer.size() < 1 + confirmation_bytes + 1 || answer[0] != link_answer_tag) {
    return fail(malformed("link answer", answer));
  }
  const crypto::BytesView peer = answer.subspan(1, answer.size() - 1 - confirmation_bytes);
  const crypto::BytesView confirm_old = answer.last(confirmation_bytes);
  auto key = std::move(handshake.spake2).finish(peer);
  if (!key) return fail(E2eError::link_code_mismatch());
  const LinkKeys keys = link_keys_derive(key.value(), handshake.context);
  // This is where a wrong code shows on the new device. Constant time keeps the comparison from
  // telling how much of a guessed value was right.
  if (!crypto::constant_time_equal(keys.confirm_old_key, confirm_old)) {
    return fail(E2eError::link_code_mismatch());
  }
  // The sealing key comes first: the new device seals with new-to-old, and link_confirmation_check
  // passes the same two keys the other way round. Equal order on both sides would leave neither
  // able to open the other's frames.
  ZELTO_TRY(LinkChannel channel,
            LinkChannel::from_keys(keys.new_to_old_key, keys.old_to_new_key, keys.context));
  // Made only after the old device's value has matched, so a peer with another code never receives
  // this one.
  crypto::Bytes confirmation = crypto::concat({{&link_confirmation_tag, 1}, keys.confirm_new_key});
  return LinkAccepted{std::move(channel), std::move(confirmation)};
}

E2eResult<LinkChannel> link_confirmation_check(LinkKeys keys, crypto::BytesView confirmation) {
  if (confirmation.empty() || confirmation[0] != link_confirmation_tag) {
    return fail(malformed("link confirmation", confirmation));
  }
  // The length is tested first, so the comparison only sees values of equal size.
  if (confirmation.size() != 1 + confirmation_bytes ||
      !crypto::constant_time_equal(keys.confirm_new_key, confirmation.subspan(1))) {
    return fail(E2eError::link_code_mismatch());
  }
  return LinkChannel::from_keys(keys.old_to_new_key, keys.new_to_old_key, keys.context);
}

}  // namespace zelto::chat_e2e
