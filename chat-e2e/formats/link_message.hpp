#pragma once
// The inner message of a link's message frame: its first byte names it.
//   1 AccountSeed  the 32-byte account key seed (old device to new), exactly 33 bytes
//   2 JoinDone     nothing: the new device has joined the encrypted chats, exactly 1 byte
//   3 Data         any bytes, none included (a history move record), from either side

#include <cstdint>
#include <variant>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/formats/account_key.hpp"
#include "chat-e2e/formats/e2e_result.hpp"

namespace zelto::chat_e2e {

// On receipt the key pair is made from the seed at once.
struct LinkAccountSeed {
  AccountKey key;
};
struct LinkJoinDone {};
// The clear text of a history page is a secret too: wiped when dropped.
struct LinkData {
  crypto::SecretBytes data;
};

using LinkMessage = std::variant<LinkAccountSeed, LinkJoinDone, LinkData>;

// The plaintext of a message frame, wiped when dropped.
crypto::SecretBytes link_message_plaintext(const LinkMessage& message);
// The malformed error "link message" with the plaintext's length for an empty plaintext, an
// unknown first byte, or an AccountSeed or JoinDone of another length.
E2eResult<LinkMessage> link_message_parse(crypto::BytesView plaintext);

}  // namespace zelto::chat_e2e
