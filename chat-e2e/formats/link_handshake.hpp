#pragma once
// The opening of a link: three unencrypted relay blobs that run SPAKE2 with the link code as
// password between the new device (side A) and the old one (side B), then confirm each side's
// keys and hand over the frame channel.
//
//   link start         new → old  0x01 || SPAKE2 message of A (33)                    34 bytes
//   link answer        old → new  0x02 || SPAKE2 message of B (33) || confirm_old_key  66 bytes
//   link confirmation  new → old  0x03 || confirm_new_key                              33 bytes
//
// A wrong code does not fail SPAKE2: it gives other keys, which the confirmation values expose as
// "the link code did not match", as do a SPAKE2 message refused and a confirmation that differs.

#include <string_view>

#include "base/random.hpp"
#include "base/sha256.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/spake2.hpp"
#include "chat-e2e/formats/e2e_result.hpp"
#include "chat-e2e/formats/link_channel.hpp"
#include "chat-e2e/formats/link_context.hpp"
#include "chat-e2e/formats/link_keys.hpp"

namespace zelto::chat_e2e {

constexpr std::uint8_t link_start_tag = 0x01;
constexpr std::uint8_t link_answer_tag = 0x02;
constexpr std::uint8_t link_confirmation_tag = 0x03;

// The new device's side of the exchange, from the start until the answer is accepted.
struct LinkHandshake {
  crypto::Spake2 spake2;
  base::Sha256Digest context;
};

struct LinkStarted {
  LinkHandshake handshake;
  crypto::Bytes message;
};

struct LinkAnswered {
  LinkKeys keys;
  crypto::Bytes message;
};

struct LinkAccepted {
  LinkChannel channel;
  crypto::Bytes confirmation;
};

// Each draws the 64 bytes of its secret scalar from `random`; a failing source gives the storage
// error "no randomness: …" and no scalar is made from the bytes drawn.

// New device: the code's error as link_code_normalise gives it.
E2eResult<LinkStarted> link_start(std::string_view code, const LinkContext& context,
                                  base::RandomSource& random);
// Old device: the malformed "link start" with its length for a start shorter than 2 bytes or not
// led by 0x01; the code's error; a mismatch for a SPAKE2 message refused.
E2eResult<LinkAnswered> link_answer(std::string_view code, const LinkContext& context,
                                    crypto::BytesView start, base::RandomSource& random);
// New device, on the first frame after the start: the malformed "link answer" with its length
// for an answer shorter than 34 bytes or not led by 0x02; a mismatch otherwise refused.
E2eResult<LinkAccepted> link_answer_accept(LinkHandshake handshake, crypto::BytesView answer);
// Old device: the malformed "link confirmation" with its length when empty or not led by 0x03; a
// mismatch for any other length or value.
E2eResult<LinkChannel> link_confirmation_check(LinkKeys keys, crypto::BytesView confirmation);

}  // namespace zelto::chat_e2e
