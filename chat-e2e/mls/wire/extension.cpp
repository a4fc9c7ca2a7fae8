/*
 * Writes and reads extension lists through one shared table of fields, so both ways keep the same
 * order. The reader also refuses a list in which a type comes up twice.
 */
#include "chat-e2e/mls/wire/extension.hpp"

#include <algorithm>
#include "chat-e2e/mls/wire/wire_fields.hpp"

namespace zelto::mls {
namespace {

// Deduces a const or plain Extension, so one listing serves both ways.
template <class E>  // Extension, or const Extension for writing
auto extension_fields(E& e) {
  return wire_fields(integer(e.type), opaque(e.data));
}

}  // namespace

void write_extensions(WireWriter& writer, const std::vector<Extension>& extensions) {
  writer.vector_of([&](WireWriter& items) {
    for (const Extension& extension : extensions) write_fields(items, extension_fields(extension));
  });
}

std::vector<Extension> read_extensions(WireReader& reader) {
  std::vector<Extension> extensions;
  reader.vector_of([&](WireReader& items) {
    Extension extension;
    read_fields(items, extension_fields(extension));
    const bool repeated = std::any_of(extensions.begin(), extensions.end(),
                                      [&](const Extension& e) { return e.type == extension.type; });
    // This marks the reader as failed but does not leave the callback: the repeated extension is
    // still appended. A caller must therefore check the reader before it relies on the list.
    if (repeated) items.fail(ErrorCode::unknown_value, "an extension type appears twice");
    extensions.push_back(std::move(extension));
  });
  return extensions;
}

}  // namespace zelto::mls
