/*
 * Converts device identities between their text, their parsed form and the 16 raw bytes of each
 * id. Parsing ends in identity_from_ids, which applies the strict lowercase rule, so an identity
 * has exactly one text and comparing texts or values gives the same answer. The conversion to
 * bytes does its own, looser checking and does not rely on that rule.
 */
#include "chat-e2e/client/device_identity.hpp"

#include "base/hex.hpp"
#include "base/utf8_valid.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr std::string_view identity_prefix = "chat:";

}  // namespace

bool is_lowercase_uuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Only the 8-4-4-4-12 shape is tested, not the version or variant digits, so an all-zero UUID
    // passes.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

E2eResult<DeviceIdentity> identity_from_ids(std::string_view user_id, std::string_view device_id) {
  if (!is_lowercase_uuid(user_id)) return fail(E2eError::bad_credential("user id is not a UUID"));
  if (!is_lowercase_uuid(device_id))
    return fail(E2eError::bad_credential("device id is not a UUID"));
  return DeviceIdentity(std::string(user_id), std::string(device_id));
}

std::string identity_to_string(const DeviceIdentity& identity) {
  return std::string(identity_prefix) + identity.user_id() + ":" + identity.device_id();
}

E2eResult<DeviceIdentity> identity_parse(crypto::BytesView bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!base::is_valid_utf8(text)) return fail(E2eError::bad_credential("identity is not UTF-8"));
  if (!text.starts_with(identity_prefix)) {
    return fail(E2eError::bad_credential("identity lacks the chat: prefix"));
  }
  const std::string_view rest = text.substr(identity_prefix.size());
  // Splits at the first colon. A further field, as in "<user>:<device>:x", stays in the device id,
  // which is then 38 characters long and refused.
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos)
    return fail(E2eError::bad_credential("identity lacks a device id"));
  return identity_from_ids(rest.substr(0, colon), rest.substr(colon + 1));
}

E2eResult<std::array<std::uint8_t, 16>> uuid_to_bytes(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c != '-') digits += c;
  }
  std::array<std::uint8_t, 16> out{};
  // Must come before the loop, which reads up to digits[31].
  if (digits.size() != 32) return fail(E2eError::bad_credential("not a UUID"));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int high = base::hex_digit_value(digits[2 * i]);
    const int low = base::hex_digit_value(digits[2 * i + 1]);
    if (high < 0 || low < 0) return fail(E2eError::bad_credential("not a UUID"));
    // The first digit is the high half: "3f" gives 3 << 4 | 15 = 63.
    out[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return out;
}

}  // namespace zelto::chat_e2e
