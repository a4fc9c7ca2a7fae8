#pragma once
// The encrypted frame channel of a link, once its handshake has succeeded: one frame per relay
// blob, all integers big-endian.
//
//   kind (1: 16 message, 17 end) || counter (u64) || AES-256-GCM ciphertext || tag (16)
//
// The nonce is four zero bytes and the counter; the authenticated data is the context hash, the
// kind and the counter. Each direction has its own key, so both sides count from 0. A frame must
// carry exactly the counter due next: the relay can delay or drop frames, never reorder, repeat
// or forge one unseen.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <variant>

#include "base/sha256.hpp"
#include "chat-e2e/crypto/aes256_gcm.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/formats/e2e_result.hpp"
#include "chat-e2e/formats/link_message.hpp"

namespace zelto::chat_e2e {

constexpr std::uint8_t link_frame_message = 16;
constexpr std::uint8_t link_frame_end = 17;
constexpr std::size_t link_frame_header_bytes = 9;
constexpr std::size_t link_frame_min_bytes = link_frame_header_bytes + crypto::aes256gcm_tag_bytes;

// The end of the other side's frames; what follows is the caller's to decide.
struct LinkEnd {};
using LinkFrameContent = std::variant<LinkMessage, LinkEnd>;

class LinkChannel {
 public:
  // Sealing with this side's sending key, opening with the other side's; both counters 0. The
  // link error "could not encrypt" when a key is refused.
  static E2eResult<LinkChannel> from_keys(crypto::BytesView sealing_key,
                                          crypto::BytesView opening_key,
                                          const base::Sha256Digest& context);

  std::uint64_t send_counter() const { return send_counter_; }
  std::uint64_t recv_counter() const { return recv_counter_; }
  const base::Sha256Digest& context() const { return context_; }
  bool sent_end() const { return sent_end_; }

 private:
  LinkChannel() = default;
  friend E2eResult<crypto::Bytes> link_frame_seal(LinkChannel&, std::uint8_t, crypto::BytesView);
  friend E2eResult<LinkFrameContent> link_frame_open(LinkChannel&, crypto::BytesView);

  std::unique_ptr<crypto::Aes256Gcm> sealing_;
  std::unique_ptr<crypto::Aes256Gcm> opening_;
  std::uint64_t send_counter_ = 0;
  std::uint64_t recv_counter_ = 0;
  base::Sha256Digest context_{};
  bool sent_end_ = false;
};

// context || kind || counter (u64 big-endian): 41 bytes.
crypto::Bytes link_frame_aad(crypto::BytesView context, std::uint8_t kind, std::uint64_t counter);

// One frame of `kind` at the send counter, which then moves on. "this side already ended" after
// an end frame; "could not encrypt" leaves the counter where it was.
E2eResult<crypto::Bytes> link_frame_seal(LinkChannel& channel, std::uint8_t kind,
                                         crypto::BytesView plaintext);
// The message as a message frame; its plaintext is wiped once sealed.
E2eResult<crypto::Bytes> link_frame_send(LinkChannel& channel, const LinkMessage& message);

// The message or the end in the next frame. Refusals that leave the channel as it was: the
// malformed "link frame" (under 25 bytes, unknown kind), "frame {c} came when {due} was due",
// "a frame failed to decrypt". Once a frame has opened, the receive counter moves on even when
// its content then proves malformed ("link end", "link message").
E2eResult<LinkFrameContent> link_frame_open(LinkChannel& channel, crypto::BytesView frame);

}  // namespace zelto::chat_e2e
