#pragma once
// Proposals (RFC 9420 section 12.1) and the references a commit lists them by.
//
// Of the proposal types only those of this system's groups are read: Add, Update, Remove,
// ExternalInit and GroupContextExtensions; PreSharedKey and ReInit are read too, so that
// require_supported() can refuse them with their own errors. Any other type is an error of the
// reader.

#include <cstdint>
#include <variant>
#include <vector>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/key_packages/key_package.hpp"
#include "chat-e2e/mls/key_schedule/pre_shared_key_id.hpp"
#include "chat-e2e/mls/tree/leaf_node.hpp"
#include "chat-e2e/mls/wire/error.hpp"
#include "chat-e2e/mls/wire/extension.hpp"
#include "chat-e2e/mls/wire/wire_reader.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {

enum class ProposalType : std::uint16_t {
  add = 1,
  update = 2,
  remove = 3,
  psk = 4,
  reinit = 5,
  external_init = 6,
  group_context_extensions = 7,
};

// As they travel: a group validates an Add's key package and an Update's leaf before taking it.
struct Add {
  KeyPackageIn key_package;
  bool operator==(const Add&) const = default;
};

struct Update {
  LeafNodeIn leaf_node;
  bool operator==(const Update&) const = default;
};

struct Remove {
  std::uint32_t removed = 0;  // a leaf index
  bool operator==(const Remove&) const = default;
};

struct PreSharedKey {
  PreSharedKeyID psk;
  bool operator==(const PreSharedKey&) const = default;
};

struct ReInit {
  crypto::Bytes group_id;
  std::uint16_t version = 0;
  std::uint16_t cipher_suite = 0;
  std::vector<Extension> extensions;
  bool operator==(const ReInit&) const = default;
};

struct ExternalInit {
  crypto::Bytes kem_output;
  bool operator==(const ExternalInit&) const = default;
};

struct GroupContextExtensions {
  std::vector<Extension> extensions;
  bool operator==(const GroupContextExtensions&) const = default;
};

struct Proposal {
  std::variant<Add, Update, Remove, PreSharedKey, ReInit, ExternalInit, GroupContextExtensions>
      body;

  ProposalType type() const;
  bool operator==(const Proposal&) const = default;
};

// The body alone, as the proposal's type selects it.
void write_proposal_body(WireWriter& writer, const Proposal& proposal);
Proposal read_proposal_body(WireReader& reader, ProposalType type);
// The type, then the body.
void write_proposal(WireWriter& writer, const Proposal& proposal);
Proposal read_proposal(WireReader& reader);

Result<crypto::Bytes> encode_proposal(const Proposal& proposal);
Result<Proposal> decode_proposal(crypto::BytesView input);

// psk_not_supported and reinit_not_supported for those two; success for the others.
Status require_supported(const Proposal& proposal);

// A commit names a proposal sent before by its reference, or carries it inline.
struct ProposalOrRef {
  std::variant<Proposal, crypto::Bytes> value;  // the proposal, or its ProposalRef
  bool operator==(const ProposalOrRef&) const = default;
};

void write_proposal_or_ref(WireWriter& writer, const ProposalOrRef& item);
ProposalOrRef read_proposal_or_ref(WireReader& reader);

}  // namespace zelto::mls
