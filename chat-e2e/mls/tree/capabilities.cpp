/*
 * Writes and reads the five capability lists through one shared field description, so both
 * directions keep the same order.
 */
#include "chat-e2e/mls/tree/capabilities.hpp"

#include "chat-e2e/mls/wire/wire_fields.hpp"

namespace zelto::mls {
namespace {

// Binds to the caller's object, so reading fills the lists in place. Reordering the fields here
// changes the encoding for both directions.
template <class C>  // Capabilities, or const Capabilities for writing
auto capabilities_fields(C& c) {
  return wire_fields(integers(c.versions), integers(c.cipher_suites), integers(c.extensions),
                     integers(c.proposals), integers(c.credentials));
}

}  // namespace

void write_capabilities(WireWriter& writer, const Capabilities& capabilities) {
  write_fields(writer, capabilities_fields(capabilities));
}

Capabilities read_capabilities(WireReader& reader) {
  Capabilities capabilities;
  read_fields(reader, capabilities_fields(capabilities));
  return capabilities;
}

}  // namespace zelto::mls
