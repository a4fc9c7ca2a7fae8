/*
 * Reads and writes proposals, alone or as the entries of a commit, which hold either a whole
 * proposal or a reference to one. The type goes first and selects the body, and the variant's
 * alternative supplies that type when writing. Reading reports trouble through the reader and
 * still returns a value, so a result counts only if the reader is still ok. Being readable is not
 * being accepted: require_supported makes that decision separately.
 */
#include "chat-e2e/mls/framing/proposal.hpp"

#include <string>
#include <utility>

#include "base/overloaded.hpp"
#include "chat-e2e/mls/key_schedule/group_context.hpp"
#include "chat-e2e/mls/wire/wire_fields.hpp"
#include "chat-e2e/mls/wire/wire_value.hpp"

namespace zelto::mls {
namespace {

// The byte before each entry that tells the two forms apart; the values are part of the wire
// format.
enum class ProposalOrRefType : std::uint8_t { proposal = 1, reference = 2 };

// ReInit has several fields of its own, so one list serves both directions and keeps their order
// the same.
template <class R>  // ReInit, or const ReInit for writing
auto reinit_fields(R& r) {
  return wire_fields(
      opaque(r.group_id), one_of(r.version, "protocol version", protocol_version_mls10),
      integer(r.cipher_suite), nested(r.extensions, write_extensions, read_extensions));
}

}  // namespace

ProposalType Proposal::type() const {
  return std::visit(
      base::Overloaded{
          [](const Add&) { return ProposalType::add; },
          [](const Update&) { return ProposalType::update; },
          [](const Remove&) { return ProposalType::remove; },
          [](const PreSharedKey&) { return ProposalType::psk; },
          [](const ReInit&) { return ProposalType::reinit; },
          [](const ExternalInit&) { return ProposalType::external_init; },
          [](const GroupContextExtensions&) { return ProposalType::group_context_extensions; },
      },
      body);
}

// Each branch has its counterpart in read_proposal_body, and the two have to change together. The
// type is not written here, so a caller that needs it writes it first.
void write_proposal_body(WireWriter& writer, const Proposal& proposal) {
  std::visit(
      base::Overloaded{
          [&](const Add& add) { write_key_package(writer, add.key_package); },
          [&](const Update& update) { write_leaf_node(writer, update.leaf_node); },
          [&](const Remove& remove) { writer.u32(remove.removed); },
          [&](const PreSharedKey& psk) { write_pre_shared_key_id(writer, psk.psk); },
          [&](const ReInit& reinit) { write_fields(writer, reinit_fields(reinit)); },
          [&](const ExternalInit& init) { writer.vector(init.kem_output); },
          [&](const GroupContextExtensions& gce) { write_extensions(writer, gce.extensions); },
      },
      proposal.body);
}

Proposal read_proposal_body(WireReader& reader, ProposalType type) {
  switch (type) {
    case ProposalType::add:
      return {Add{read_key_package(reader)}};
    case ProposalType::update:
      return {Update{read_leaf_node(reader)}};
    case ProposalType::remove:
      return {Remove{reader.u32()}};
    case ProposalType::psk:
      return {PreSharedKey{read_pre_shared_key_id(reader)}};
    case ProposalType::reinit: {
      ReInit reinit;
      read_fields(reader, reinit_fields(reinit));
      return {std::move(reinit)};
    }
    case ProposalType::external_init:
      return {ExternalInit{reader.vector_copy()}};
    case ProposalType::group_context_extensions:
      return {GroupContextExtensions{read_extensions(reader)}};
    // The type is cast from a number off the wire, so it may match none of the enumerators; such
    // values end up here.
    default:
      break;
  }
  reader.fail(ErrorCode::unknown_proposal_type,
              "proposal type " + std::to_string(static_cast<unsigned>(type)) + " is not supported");
  // A Remove is only a placeholder to have something to return. The failure set on the reader is
  // what counts, and without it this would pass for a removal of a real leaf.
  return {Remove{}};
}

void write_proposal(WireWriter& writer, const Proposal& proposal) {
  writer.u16(static_cast<std::uint16_t>(proposal.type()));
  write_proposal_body(writer, proposal);
}

Proposal read_proposal(WireReader& reader) {
  const auto type = static_cast<ProposalType>(reader.u16());
  // After a failed read there is no type to go by, so the body is not tried.
  if (!reader.ok()) return {Remove{}};
  return read_proposal_body(reader, type);
}

Result<crypto::Bytes> encode_proposal(const Proposal& proposal) {
  return encode_value([&](WireWriter& writer) { write_proposal(writer, proposal); });
}

Result<Proposal> decode_proposal(crypto::BytesView input) {
  return decode_value(input, read_proposal);
}

// Pre-shared key and reinit proposals decode and encode like the others and are refused only here,
// each with its own error code, so a caller has to ask before acting on a proposal.
Status require_supported(const Proposal& proposal) {
  switch (proposal.type()) {
    case ProposalType::psk:
      return fail(Error{ErrorCode::psk_not_supported, "pre-shared keys are not supported"});
    case ProposalType::reinit:
      return fail(Error{ErrorCode::reinit_not_supported, "reinit is not supported"});
    default:
      return {};
  }
}

void write_proposal_or_ref(WireWriter& writer, const ProposalOrRef& item) {
  // A proposal is written as 1, its type and its body; a reference as 2 and the reference's bytes
  // as a vector.
  if (const auto* proposal = std::get_if<Proposal>(&item.value)) {
    writer.u8(static_cast<std::uint8_t>(ProposalOrRefType::proposal));
    write_proposal(writer, *proposal);
  } else {
    writer.u8(static_cast<std::uint8_t>(ProposalOrRefType::reference));
    writer.vector(std::get<crypto::Bytes>(item.value));
  }
}

ProposalOrRef read_proposal_or_ref(WireReader& reader) {
  // Only the two enumerators' values are accepted, so past this check whatever is not a reference
  // is read as a whole proposal.
  const auto type = static_cast<ProposalOrRefType>(reader.u8_of({1, 2}, "proposal-or-ref type"));
  if (type == ProposalOrRefType::reference) return {reader.vector_copy()};
  return {read_proposal(reader)};
}

}  // namespace zelto::mls
