/*
 * Turns the base64 texts devices post into the few facts the key service acts on, without holding
 * any group keys. Each reader decodes the text to bytes, the bytes to an MLS message, and then
 * picks out the one kind of body it handles. Another kind, or a failure at any step, gives none
 * rather than an exception. References and group ids are turned back into base64 by the same
 * encoder, so those texts can be compared directly and used as map keys. Nothing is kept between
 * calls.
 */
#include "tests/fake_server/key_service_mls.hpp"

#include <openssl/evp.h>

#include "chat-e2e/mls/framing/group_info.hpp"
#include "chat-e2e/mls/framing/mls_message.hpp"
#include "chat-e2e/mls/tree/ratchet_tree_extension.hpp"

namespace zelto::fake {

namespace {

// Bad base64 and bytes that don't decode as an MLS message both end as none, so the readers below
// need a single check.
std::optional<mls::MLSMessage> message_of(const std::string& base64) {
  const auto bytes = key_service_base64_decode(base64);
  if (!bytes) return std::nullopt;
  auto message = mls::decode_mls_message(*bytes);
  if (!message.ok()) return std::nullopt;
  return std::move(message).value();
}

}  // namespace

std::optional<std::vector<std::uint8_t>> key_service_base64_decode(const std::string& text) {
  // EVP_DecodeBlock works on groups of four characters, so text without its padding is refused up
  // front.
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> out(text.size() / 4 * 3);
  const int written =
      EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
  if (written < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as zero bytes in its result. "QQ==" reports 3 bytes written;
  // the two signs are taken off and the single byte 0x41 remains.
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') ++padding;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
  out.resize(static_cast<std::size_t>(written) - padding);
  return out;
}

std::string key_service_base64_encode(const std::vector<std::uint8_t>& bytes) {
  // The extra byte is for the NUL that EVP_EncodeBlock appends. Four bytes need 8 characters, so 9
  // are reserved and the resize below drops the last.
  std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                      static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

// Reads application messages as well as handshakes: post_message uses it and expects commit to be
// false. Signatures and membership are not verified.
std::optional<PostedHandshake> read_posted_handshake(const std::string& base64) {
  const auto message = message_of(base64);
  if (!message) return std::nullopt;
  if (const auto* plain = std::get_if<mls::PublicMessage>(&message->body)) {
    const mls::FramedContent& content = plain->content;
    return PostedHandshake{content.group_id, content.epoch,
                           content.content_type() == mls::ContentType::commit,
                           content.sender.type == mls::SenderType::new_member_commit};
  }
  if (const auto* sealed = std::get_if<mls::PrivateMessage>(&message->body)) {
    // A private message keeps its group id, epoch and content type in the clear while its sender
    // is encrypted. A joiner from outside has to commit in a public message, so external is false
    // here.
    return PostedHandshake{sealed->group_id, sealed->epoch,
                           sealed->content_type == mls::ContentType::commit, false};
  }
  return std::nullopt;
}

// An empty list means a Welcome with no recipients, while none means it is no Welcome at all.
std::optional<std::vector<std::string>> welcome_recipients(const std::string& base64) {
  const auto message = message_of(base64);
  if (!message) return std::nullopt;
  const auto* welcome = std::get_if<mls::Welcome>(&message->body);
  if (!welcome) return std::nullopt;
  std::vector<std::string> refs;
  for (const mls::EncryptedGroupSecrets& secrets : welcome->secrets) {
    refs.push_back(key_service_base64_encode(secrets.new_member));
  }
  return refs;
}

// claim_key_packages stores this text, and welcome_recipients yields the same text for that
// package; the match is how a Welcome finds its device.
std::optional<std::string> key_package_reference(const std::string& base64) {
  const auto message = message_of(base64);
  if (!message) return std::nullopt;
  const auto* key_package = std::get_if<mls::KeyPackageIn>(&message->body);
  if (!key_package) return std::nullopt;
  auto ref = mls::key_package_ref(*key_package);
  if (!ref.ok()) return std::nullopt;
  return key_service_base64_encode(ref.value());
}

// None and an empty list differ for keep_group_info: none leaves the members alone, while an empty
// list replaces them.
std::optional<std::vector<std::pair<std::string, std::string>>> group_info_devices(
    const std::string& base64) {
  const auto message = message_of(base64);
  if (!message) return std::nullopt;
  const auto* info = std::get_if<mls::GroupInfo>(&message->body);
  if (!info) return std::nullopt;
  // The first ratchet tree extension decides; if it can't be decoded, later ones are not tried.
  for (const mls::Extension& extension : info->extensions) {
    if (extension.type != mls::ratchet_tree_extension_type) continue;
    auto tree = mls::decode_ratchet_tree(extension.data);
    if (!tree.ok()) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> devices;
    for (std::uint32_t leaf = 0; leaf < tree.value().leaf_count(); ++leaf) {
      const mls::LeafNode* node = tree.value().leaf(leaf);
      // Leaves of removed members stay in the tree as blanks, so an empty leaf is normal and is
      // skipped.
      if (!node) continue;
      const std::string identity(node->credential.identity.begin(),
                                 node->credential.identity.end());
      constexpr std::string_view prefix = "chat:";
      // The search starts behind the prefix, so the user ends at the next colon and the device is
      // all the rest. In "chat:u1:d2" the colon is found at 7, giving "u1" and "d2".
      const std::size_t colon = identity.find(':', prefix.size());
      if (!identity.starts_with(prefix) || colon == std::string::npos) continue;
      devices.emplace_back(identity.substr(prefix.size(), colon - prefix.size()),
                           identity.substr(colon + 1));
    }
    return devices;
  }
  return std::nullopt;
}

}  // namespace zelto::fake
