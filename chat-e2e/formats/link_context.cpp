/*
 * Hashes the texts that identify a link into one digest and derives both key exchange identities
 * from it. Both devices must supply identical texts, or their digests differ and the link cannot
 * be confirmed.
 */
#include "chat-e2e/formats/link_context.hpp"

#include "chat-e2e/formats/labels.hpp"

namespace zelto::chat_e2e {
namespace {

// The length keeps neighbouring texts apart: without it "ab", "c" and "a", "bc" would feed the
// hash the same bytes.
void add_text(base::Sha256Stream& hash, std::string_view text) {
  const auto size = static_cast<std::uint32_t>(text.size());
  const std::uint8_t length[4] = {
      static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
      static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
  hash.update(length);
  hash.update(crypto::label_bytes(text));
}

}  // namespace

LinkContextHash link_context_hash(const LinkContext& context) {
  base::Sha256Stream stream;
  stream.update(crypto::label_bytes(link_label));
  const std::uint8_t zero = 0;
  stream.update({&zero, 1});
  add_text(stream, context.link_id);
  add_text(stream, context.user_id);
  add_text(stream, context.new_device_id);
  LinkContextHash out;
  out.hash = stream.finish();
  out.id_new = crypto::concat({crypto::label_bytes(link_new_device_prefix), out.hash});
  out.id_old = crypto::concat({crypto::label_bytes(link_old_device_prefix), out.hash});
  return out;
}

}  // namespace zelto::chat_e2e
