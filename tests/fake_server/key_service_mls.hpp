#pragma once
// What the fake key service reads of the MLS messages posted to it, as the company's service
// does: the group and epoch of a handshake message and who sent it from outside, the key-package
// references a Welcome is sealed to, a key package's own reference, and the devices in the tree
// a GroupInfo carries. Bytes travel as standard base64 with padding.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelto::fake {

std::optional<std::vector<std::uint8_t>> key_service_base64_decode(const std::string& text);
std::string key_service_base64_encode(const std::vector<std::uint8_t>& bytes);

struct PostedHandshake {
  std::vector<std::uint8_t> group_id;
  std::uint64_t epoch = 0;
  bool commit = false;
  bool external = false;  // a commit of one joining from outside
};

// None for bytes that are no public or private MLS message.
std::optional<PostedHandshake> read_posted_handshake(const std::string& base64);
// The KeyPackageRefs (base64) of a Welcome's recipients; none for bytes that are no Welcome.
std::optional<std::vector<std::string>> welcome_recipients(const std::string& base64);
// None for bytes that are no key package.
std::optional<std::string> key_package_reference(const std::string& base64);
// (user, device) of each member leaf whose identity reads as "chat:<user>:<device>", in tree
// order; none for bytes that are no GroupInfo with a ratchet tree.
std::optional<std::vector<std::pair<std::string, std::string>>> group_info_devices(
    const std::string& base64);

}  // namespace zelto::fake
