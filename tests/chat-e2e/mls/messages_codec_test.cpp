// Every published message of the messages cases that travels in an MLSMessage, and the group
// secrets, read and write back byte for byte.

#include <gtest/gtest.h>

#include "chat-e2e/mls/framing/mls_message.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using test::hex_at;
using test::text_at;
using test::to_hex;

// Decoding alone would not show a field that is dropped or rewritten. Encoding the result again
// and comparing it with the published hex does.
TEST(MessagesCodec, reads_and_writes_every_published_message) {
  const auto cases = test::testdata_json("mls/messages.json");
  // Pairs the name of a field in each case with the wire format its message must report. The three
  // public messages differ in content but share one format.
  const std::pair<const char*, WireFormat> messages[] = {
      {"mls_welcome", WireFormat::welcome},
      {"mls_group_info", WireFormat::group_info},
      {"mls_key_package", WireFormat::key_package},
      {"public_message_application", WireFormat::public_message},
      {"public_message_proposal", WireFormat::public_message},
      {"public_message_commit", WireFormat::public_message},
      {"private_message", WireFormat::private_message},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (const auto& [key, format] : messages) {
      SCOPED_TRACE(testing::Message() << "case " << i << " " << key);
      auto message = decode_mls_message(hex_at(cases[i], key));
      ASSERT_TRUE(message.ok()) << message.error().text;
      EXPECT_EQ(message.value().wire_format(), format);
      // Compared as hex, so a failure prints both messages in the form the case file holds.
      EXPECT_EQ(to_hex(encode_mls_message(message.value()).value()), text_at(cases[i], key));
    }
    SCOPED_TRACE(testing::Message() << "case " << i << " group_secrets");
    // Group secrets travel encrypted inside a Welcome and have no wire format of their own, so
    // they go through their own pair of functions.
    auto secrets = decode_group_secrets(hex_at(cases[i], "group_secrets"));
    ASSERT_TRUE(secrets.ok()) << secrets.error().text;
    EXPECT_EQ(to_hex(encode_group_secrets(secrets.value()).value()),
              text_at(cases[i], "group_secrets"));
  }
}

}  // namespace
}  // namespace zelto::mls
