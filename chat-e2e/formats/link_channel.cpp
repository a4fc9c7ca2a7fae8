/*
 * Seals and opens the frames of a link, keeping the state of both directions in one LinkChannel.
 * link_frame_send turns a message into plaintext for link_frame_seal, which puts the send counter
 * into the nonce, the authenticated data and the header alike. link_frame_open compares the header
 * with the receive counter, decrypts, and only then looks at the content. Each counter moves only
 * after its cipher call succeeds. Frames must reach the other side in the order they were sealed,
 * since only the counter due is accepted.
 */
#include "chat-e2e/formats/link_channel.hpp"

#include <array>
#include <string>

#include "base/wipe.hpp"

namespace zelto::chat_e2e {
namespace {

using Nonce = std::array<std::uint8_t, 12>;

// Fills from the last byte backwards: 258 becomes six zero bytes, then 1 and 2. `out` needs room
// for 8 bytes.
void put_u64(std::uint64_t value, std::uint8_t* out) {
  for (int i = 7; i >= 0; --i) {
    out[i] = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
}

std::uint64_t get_u64(const std::uint8_t* in) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = value << 8 | in[i];
  return value;
}

// The counter takes bytes 4 to 11. A GCM nonce must not repeat under one key, so the counter may
// never be set back while its key is in use.
Nonce nonce_of(std::uint64_t counter) {
  Nonce nonce{};
  put_u64(counter, nonce.data() + 4);
  return nonce;
}

}  // namespace

E2eResult<LinkChannel> LinkChannel::from_keys(crypto::BytesView sealing_key,
                                              crypto::BytesView opening_key,
                                              const base::Sha256Digest& context) {
  LinkChannel channel;
  channel.sealing_ = crypto::Aes256Gcm::with_key(sealing_key);
  channel.opening_ = crypto::Aes256Gcm::with_key(opening_key);
  // Sealing and opening dereference these pointers without a check of their own, so a channel must
  // not leave here with either one null.
  if (!channel.sealing_ || !channel.opening_) {
    return fail(E2eError::link_failure("could not encrypt"));
  }
  channel.context_ = context;
  return channel;
}

crypto::Bytes link_frame_aad(crypto::BytesView context, std::uint8_t kind, std::uint64_t counter) {
  // The kind is authenticated along with the counter, so a message frame relabelled as an end does
  // not open.
  std::uint8_t tail[9] = {kind};
  put_u64(counter, tail + 1);
  return crypto::concat({context, tail});
}

E2eResult<crypto::Bytes> link_frame_seal(LinkChannel& channel, std::uint8_t kind,
                                         crypto::BytesView plaintext) {
  if (channel.sent_end_) return fail(E2eError::link_failure("this side already ended"));
  const std::uint64_t counter = channel.send_counter_;
  const Nonce nonce = nonce_of(counter);
  const crypto::Bytes aad = link_frame_aad(channel.context_, kind, counter);
  // One buffer holds header, body and tag: 5 bytes of plaintext make a frame of 9 + 5 + 16 = 30
  // bytes.
  crypto::Bytes frame(link_frame_min_bytes + plaintext.size());
  frame[0] = kind;
  put_u64(counter, frame.data() + 1);
  const std::span<std::uint8_t> body(frame.data() + link_frame_header_bytes, plaintext.size());
  // The plaintext is encrypted in place, so the frame holds it in the clear until the seal
  // succeeds.
  std::copy(plaintext.begin(), plaintext.end(), body.begin());
  const std::span<std::uint8_t, crypto::aes256gcm_tag_bytes> tag(
      frame.data() + link_frame_header_bytes + plaintext.size(), crypto::aes256gcm_tag_bytes);
  if (!channel.sealing_->seal(nonce, aad, body, tag)) {
    base::wipe(frame.data(), frame.size());  // the plaintext may still be in it
    return fail(E2eError::link_failure("could not encrypt"));
  }
  channel.send_counter_ = counter + 1;
  if (kind == link_frame_end) channel.sent_end_ = true;
  return frame;
}

E2eResult<crypto::Bytes> link_frame_send(LinkChannel& channel, const LinkMessage& message) {
  const crypto::SecretBytes plaintext = link_message_plaintext(message);
  return link_frame_seal(channel, link_frame_message, plaintext);
}

E2eResult<LinkFrameContent> link_frame_open(LinkChannel& channel, crypto::BytesView frame) {
  // The size test comes first: the reads of the kind and counter and the subtraction of the
  // minimum size below rely on it.
  if (frame.size() < link_frame_min_bytes ||
      (frame[0] != link_frame_message && frame[0] != link_frame_end)) {
    return fail(E2eError::malformed("link frame", std::to_string(frame.size())));
  }
  const std::uint8_t kind = frame[0];
  const std::uint64_t counter = get_u64(frame.data() + 1);
  // A repeat of frame 3 when 4 is due stops here, before any decryption. The counter is still
  // unauthenticated at this point; the nonce and authenticated data built from it make a forged
  // one fail to open.
  if (counter != channel.recv_counter_) {
    return fail(E2eError::link_failure("frame " + std::to_string(counter) + " came when " +
                                       std::to_string(channel.recv_counter_) + " was due"));
  }
  const crypto::BytesView sealed =
      frame.subspan(link_frame_header_bytes, frame.size() - link_frame_min_bytes);
  const std::span<const std::uint8_t, crypto::aes256gcm_tag_bytes> tag(
      frame.data() + frame.size() - crypto::aes256gcm_tag_bytes, crypto::aes256gcm_tag_bytes);
  crypto::SecretBytes plaintext = crypto::to_secret(sealed);
  if (!channel.opening_->open(nonce_of(counter), link_frame_aad(channel.context_, kind, counter),
                              plaintext, tag)) {
    return fail(E2eError::link_failure("a frame failed to decrypt"));
  }
  // The frame has proved genuine, so its counter is spent before its content is judged.
  channel.recv_counter_ = counter + 1;
  if (kind == link_frame_end) {
    if (!plaintext.empty()) {
      return fail(E2eError::malformed("link end", std::to_string(plaintext.size())));
    }
    return LinkFrameContent(LinkEnd{});
  }
  ZELTO_TRY(auto message, link_message_parse(plaintext));
  return LinkFrameContent(std::move(message));
}

}  // namespace zelto::chat_e2e
