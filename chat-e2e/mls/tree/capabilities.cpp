#include "chat-e2e/mls/tree/capabilities.hpp"

namespace zelto::mls {
namespace {

void write_u16_list(WireWriter& writer, const std::vector<std::uint16_t>& values) {
  writer.vector_of([&](WireWriter& items) {
    for (std::uint16_t value : values) items.u16(value);
  });
}

std::vector<std::uint16_t> read_u16_list(WireReader& reader) {
  std::vector<std::uint16_t> values;
  reader.vector_of([&](WireReader& items) { values.push_back(items.u16()); });
  return values;
}

}  // namespace

void write_capabilities(WireWriter& writer, const Capabilities& capabilities) {
  write_u16_list(writer, capabilities.versions);
  write_u16_list(writer, capabilities.cipher_suites);
  write_u16_list(writer, capabilities.extensions);
  write_u16_list(writer, capabilities.proposals);
  write_u16_list(writer, capabilities.credentials);
}

Capabilities read_capabilities(WireReader& reader) {
  Capabilities capabilities;
  capabilities.versions = read_u16_list(reader);
  capabilities.cipher_suites = read_u16_list(reader);
  capabilities.extensions = read_u16_list(reader);
  capabilities.proposals = read_u16_list(reader);
  capabilities.credentials = read_u16_list(reader);
  return capabilities;
}

}  // namespace zelto::mls
