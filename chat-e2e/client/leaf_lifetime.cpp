/*
 * Builds the credential and lifetime for this device's leaves.
 */
#include "chat-e2e/client/leaf_lifetime.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr std::uint64_t lifetime_before_s = 3600;
constexpr std::uint64_t lifetime_after_s = 7'257'600;  // 84 days

}  // namespace

mls::Credential device_credential(const DeviceIdentity& identity) {
  const std::string text = identity_to_string(identity);
  return mls::Credential{crypto::Bytes(text.begin(), text.end())};
}

mls::Lifetime leaf_lifetime(const E2eClient& client) {
  const auto now_s = static_cast<std::uint64_t>(client.now_ms() / 1000);
  // The guard keeps the unsigned subtraction from wrapping: a clock at 1,000 s starts at 0, and
  // one at 10,000 s gives 6,400 to 7,267,600.
  return mls::Lifetime{now_s > lifetime_before_s ? now_s - lifetime_before_s : 0,
                       now_s + lifetime_after_s};
}

}  // namespace zelto::chat_e2e
