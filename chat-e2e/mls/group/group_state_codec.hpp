#pragma once
// The parts of a group's stored form that the pending commit's shares: an epoch's context, tree,
// private keys, secrets and interim transcript hash. The stored form is this system's own, not
// a wire format: it is read back only by the same code, strictly.

#include "chat-e2e/mls/group/group.hpp"
#include "chat-e2e/mls/wire/state_writer.hpp"
#include "chat-e2e/mls/wire/wire_reader.hpp"

namespace zelto::mls {

// The version of the stored forms, written first; another is refused.
constexpr std::uint16_t group_state_version = 2;

Status write_epoch_state(StateWriter& writer, const EpochState& state);
// Errors are the reader's; the tree's hash must be the one the context names.
EpochState read_epoch_state(WireReader& reader);

}  // namespace zelto::mls

namespace zelto::mls {

// A value stored in its own encoding behind a length: the decoder's error becomes the reader's.
template <class Decode>
auto read_encoded(WireReader& reader, Decode&& decode) {
  auto value = decode(reader.vector());
  using Value = std::decay_t<decltype(std::move(value).value())>;
  if (!value.ok()) {
    reader.fail(ErrorCode::invalid_group_state, value.error().text);
    return Value{};
  }
  return std::move(value).value();
}

}  // namespace zelto::mls
