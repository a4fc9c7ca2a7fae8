#pragma once
// The forms in which a secret could reach a log: hex in either case and standard base64.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/base64.hpp"
#include "base/hex.hpp"

namespace zelto::testing_support {

inline std::vector<std::string> secret_forms(std::span<const std::uint8_t> secret) {
  const std::string lower = base::hex_lower(secret);
  std::string upper = lower;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  return {lower, upper, base::base64_encode(secret)};
}

}  // namespace zelto::testing_support
