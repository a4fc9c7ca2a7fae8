#include "chat-e2e/mls/wire/extension.hpp"

#include <algorithm>

namespace zelto::mls {

void write_extensions(WireWriter& writer, const std::vector<Extension>& extensions) {
  writer.vector_of([&](WireWriter& items) {
    for (const Extension& extension : extensions) {
      items.u16(extension.type);
      items.vector(extension.data);
    }
  });
}

std::vector<Extension> read_extensions(WireReader& reader) {
  std::vector<Extension> extensions;
  reader.vector_of([&](WireReader& items) {
    Extension extension;
    extension.type = items.u16();
    extension.data = items.vector_copy();
    const bool repeated = std::any_of(extensions.begin(), extensions.end(),
                                      [&](const Extension& e) { return e.type == extension.type; });
    if (repeated) items.fail(ErrorCode::unknown_value, "an extension type appears twice");
    extensions.push_back(std::move(extension));
  });
  return extensions;
}

}  // namespace zelto::mls
