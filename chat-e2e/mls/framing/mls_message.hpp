#pragma once
// MLSMessage (RFC 9420 section 6): the envelope of everything sent, the protocol version and
// the wire format of what it holds.

#include <variant>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/framing/group_info.hpp"
#include "chat-e2e/mls/framing/private_message.hpp"
#include "chat-e2e/mls/framing/public_message.hpp"
#include "chat-e2e/mls/framing/welcome.hpp"
#include "chat-e2e/mls/key_packages/key_package.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

struct MLSMessage {
  std::variant<PublicMessage, PrivateMessage, Welcome, GroupInfo, KeyPackageIn> body;

  WireFormat wire_format() const;
  bool operator==(const MLSMessage&) const = default;
};

Result<crypto::Bytes> encode_mls_message(const MLSMessage& message);
// Any version but mls10 and any wire format but the five are errors.
Result<MLSMessage> decode_mls_message(crypto::BytesView input);

}  // namespace zelto::mls
