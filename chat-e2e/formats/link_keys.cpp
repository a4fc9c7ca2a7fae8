#include "chat-e2e/formats/link_keys.hpp"

#include <string_view>

#include "chat-e2e/crypto/hkdf.hpp"
#include "chat-e2e/formats/labels.hpp"

namespace zelto::chat_e2e {

LinkKeys link_keys_derive(crypto::BytesView spake2_key, const base::Sha256Digest& context) {
  const crypto::SecretBytes prk = crypto::hkdf_extract(context, spake2_key);
  // One block of HKDF each: far below its limit, so no expansion can fail.
  const auto expand = [&](std::string_view info) {
    return crypto::hkdf_expand(prk, crypto::label_bytes(info), link_key_bytes).value();
  };
  return LinkKeys{context, expand(link_confirm_new_info), expand(link_confirm_old_info),
                  expand(link_new_to_old_info), expand(link_old_to_new_info)};
}

}  // namespace zelto::chat_e2e
