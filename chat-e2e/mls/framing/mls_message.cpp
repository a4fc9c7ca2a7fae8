/*
 * Wraps each kind of message in its envelope and takes it out again. The variant's alternative
 * decides the wire format on the way out, and the wire format decides the alternative on the way
 * in. The numbers and the order of version, format and body have to agree in both directions.
 */
#include "chat-e2e/mls/framing/mls_message.hpp"

#include "base/overloaded.hpp"
#include "chat-e2e/mls/wire/wire_value.hpp"

namespace zelto::mls {

// The format is worked out from the alternative held and not stored, so the two cannot disagree.
WireFormat MLSMessage::wire_format() const {
  return std::visit(base::Overloaded{
                        [](const PublicMessage&) { return WireFormat::public_message; },
                        [](const PrivateMessage&) { return WireFormat::private_message; },
                        [](const Welcome&) { return WireFormat::welcome; },
                        [](const GroupInfo&) { return WireFormat::group_info; },
                        [](const KeyPackageIn&) { return WireFormat::key_package; },
                    },
                    body);
}

Result<crypto::Bytes> encode_mls_message(const MLSMessage& message) {
  return encode_value([&](WireWriter& writer) {
    writer.u16(protocol_version_mls10);
    // A Welcome, for instance, has 3 here, and its body follows directly.
    writer.u16(static_cast<std::uint16_t>(message.wire_format()));
    std::visit(base::Overloaded{
                   [&](const PublicMessage& m) { write_public_message(writer, m); },
                   [&](const PrivateMessage& m) { write_private_message(writer, m); },
                   [&](const Welcome& m) { write_welcome(writer, m); },
                   [&](const GroupInfo& m) { write_group_info(writer, m); },
                   [&](const KeyPackageIn& m) { write_key_package(writer, m); },
               },
               message.body);
  });
}

Result<MLSMessage> decode_mls_message(crypto::BytesView input) {
  return decode_value(input, [](WireReader& reader) {
    reader.u16_of({protocol_version_mls10}, "protocol version");
    // The list holds the numeric values of WireFormat, so a new format has to be added here as
    // well as to the enum, the switch below and both visits above.
    const auto format = static_cast<WireFormat>(reader.u16_of({1, 2, 3, 4, 5}, "wire format"));
    // The body starts as an empty PublicMessage, the variant's first alternative, until a case
    // replaces it.
    MLSMessage message;
    switch (format) {
      case WireFormat::public_message:
        message.body = read_public_message(reader);
        break;
      case WireFormat::private_message:
        message.body = read_private_message(reader);
        break;
      case WireFormat::welcome:
        message.body = read_welcome(reader);
        break;
      case WireFormat::group_info:
        message.body = read_group_info(reader);
        break;
      case WireFormat::key_package:
        message.body = read_key_package(reader);
        break;
    }
    return message;
  });
}

}  // namespace zelto::mls
