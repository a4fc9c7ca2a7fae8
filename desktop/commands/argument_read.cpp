#include "desktop/commands/argument_read.hpp"

namespace zelto::desktop {
namespace {

// The value's text may be a password: it is overwritten before it is freed. Through a volatile
// pointer, so the stores are not dropped as dead.
void wipe(std::string& text) {
  volatile char* bytes = text.data();
  for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = 0;
}

}  // namespace

core::Result<void, std::string> read_value_text(std::string_view value_json,
                                                const ValueRead& read) {
  auto document = core::json::Document::parse(value_json);
  if (!document) return core::fail(std::move(document).error().message);
  core::json::Reader reader(*document);
  if (auto status = read(reader); !status) return core::fail(std::move(status).error().message);
  if (auto status = reader.done(); !status) return core::fail(std::move(status).error().message);
  return {};
}

core::Result<void, std::string> read_value(const nlohmann::json& value, const ValueRead& read) {
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  auto result = read_value_text(text, read);
  wipe(text);
  return result;
}

}  // namespace zelto::desktop
