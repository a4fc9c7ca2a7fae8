#pragma once
// The fixed labels that keep each key derivation, encryption and hash of the account key's
// recovery and of device linking apart from every other use of the same primitives. They are the
// same on every device: a blob sealed or a link started on one computer is read on another.

#include <string_view>

namespace zelto::chat_e2e {

// The recovery blob's key derivation and encryption; wherever it is used one zero byte follows.
constexpr std::string_view recovery_label = "qz-chat recovery 1";
static_assert(recovery_label.size() == 18);

// Device linking. The link label, then one zero byte, opens the link context hash.
constexpr std::string_view link_label = "qz-chat link 1";
static_assert(link_label.size() == 14);
// The role prefixes of the two SPAKE2 identities, each followed by the context hash.
constexpr std::string_view link_new_device_prefix = "new:";
constexpr std::string_view link_old_device_prefix = "old:";
static_assert(link_new_device_prefix.size() == 4 && link_old_device_prefix.size() == 4);
// The HKDF infos of the four link keys.
constexpr std::string_view link_confirm_new_info = "confirm new";
constexpr std::string_view link_confirm_old_info = "confirm old";
constexpr std::string_view link_new_to_old_info = "new to old";
constexpr std::string_view link_old_to_new_info = "old to new";
static_assert(link_confirm_new_info.size() == 11 && link_confirm_old_info.size() == 11);
static_assert(link_new_to_old_info.size() == 10 && link_old_to_new_info.size() == 10);

}  // namespace zelto::chat_e2e
