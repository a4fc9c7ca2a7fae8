#pragma once
// PreSharedKeyID (RFC 9420 section 8.4): which pre-shared key a proposal or a Welcome names. This
// system uses none; it reads them so that what names one can be refused for that reason.

#include <cstdint>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/wire/wire_reader.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {

enum class PskType : std::uint8_t { external = 1, resumption = 2 };
enum class ResumptionPskUsage : std::uint8_t { application = 1, reinit = 2, branch = 3 };

struct PreSharedKeyID {
  PskType psk_type = PskType::external;
  crypto::Bytes psk_id;                                        // external
  ResumptionPskUsage usage = ResumptionPskUsage::application;  // resumption, and the two below
  crypto::Bytes psk_group_id;
  std::uint64_t psk_epoch = 0;
  crypto::Bytes psk_nonce;

  bool operator==(const PreSharedKeyID&) const = default;
};

void write_pre_shared_key_id(WireWriter& writer, const PreSharedKeyID& id);
PreSharedKeyID read_pre_shared_key_id(WireReader& reader);

}  // namespace zelto::mls
