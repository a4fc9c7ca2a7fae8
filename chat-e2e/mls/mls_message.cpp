/*
 * Frames a message as protocol version, wire format and body. The format number is derived from
 * the alternative the body holds, so the two cannot disagree, and decoding uses that number to
 * choose the body's reader.
 */
#include "chat-e2e/mls/mls_message.hpp"

#include "chat-e2e/mls/overloaded.hpp"

namespace zelto::mls {

WireFormat MLSMessage::wire_format() const {
  // There is no catch-all case, so a new body alternative does not compile until it is given a
  // format here.
  return std::visit(Overloaded{
                        [](const PublicMessage&) { return WireFormat::public_message; },
                        [](const PrivateMessage&) { return WireFormat::private_message; },
                    },
                    body);
}

Result<crypto::Bytes> encode_mls_message(const MLSMessage& message) {
  WireWriter writer;
  writer.u16(protocol_version_mls10);
  writer.u16(static_cast<std::uint16_t>(message.wire_format()));
  std::visit(Overloaded{
                 [&](const PublicMessage& m) { write_public_message(writer, m); },
                 [&](const PrivateMessage& m) { write_private_message(writer, m); },
             },
             message.body);
  return writer.finish();
}

Result<MLSMessage> decode_mls_message(crypto::BytesView input) {
  WireReader reader(input);
  reader.u16_of({protocol_version_mls10}, "protocol version");
  // The else branch below relies on 2 being the only other number accepted.
  const auto format = static_cast<WireFormat>(reader.u16_of({1, 2}, "wire format"));
  MLSMessage message;
  if (format == WireFormat::public_message) {
    message.body = read_public_message(reader);
  } else {
    message.body = read_private_message(reader);
  }
  if (auto status = reader.finish(); !status.ok()) return status.take_error();
  return message;
}

}  // namespace zelto::mls
