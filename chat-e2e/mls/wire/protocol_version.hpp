#pragma once
// ProtocolVersion (RFC 9420 section 6): the one version there is, which leaves, key packages,
// group contexts and messages all carry.

#include <cstdint>

namespace zelto::mls {

constexpr std::uint16_t protocol_version_mls10 = 1;

}  // namespace zelto::mls
