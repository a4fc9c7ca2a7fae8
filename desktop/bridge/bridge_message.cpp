#include "desktop/bridge/bridge_message.hpp"

#include <algorithm>
#include <cctype>

#include "core/base/base64.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

core::Result<PageMessage, std::string> read_invoke(const json& message) {
  auto name = message.find("name");
  if (name == message.end() || !name->is_string())
    return core::fail(std::string("invoke without a command name"));
  Invocation invocation;
  invocation.name = name->get<std::string>();

  if (auto bytes = message.find("bytes"); bytes != message.end()) {
    if (!bytes->is_string()) return core::fail(std::string("raw body is not base64 text"));
    auto decoded = core::base64_decode(bytes->get_ref<const std::string&>());
    if (!decoded) return core::fail(std::string("raw body is not base64 text"));
    invocation.bytes = std::move(*decoded);
    invocation.args = nullptr;
    if (auto headers = message.find("headers"); headers != message.end() && !headers->is_null()) {
      if (!headers->is_object()) return core::fail(std::string("headers are not an object"));
      for (const auto& [key, value] : headers->items()) {
        if (!value.is_string()) return core::fail("header " + key + " is not text");
        invocation.headers[lower(key)] = value.get<std::string>();
      }
    }
    return PageMessage{std::move(invocation)};
  }

  auto args = message.find("args");
  if (args != message.end() && !args->is_null()) invocation.args = *args;
  return PageMessage{std::move(invocation)};
}

}  // namespace

core::Result<PageMessage, std::string> parse_page_message(std::string_view text) {
  json message = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!message.is_object()) return core::fail(std::string("bridge message is not a JSON object"));
  auto kind = message.find("kind");
  if (kind == message.end() || !kind->is_string())
    return core::fail(std::string("bridge message without a kind"));

  if (*kind == "invoke") return read_invoke(message);
  if (*kind == "shell") {
    auto operation = message.find("operation");
    if (operation == message.end() || !operation->is_string()) {
      return core::fail(std::string("shell call without an operation"));
    }
    ShellCall call{operation->get<std::string>()};
    if (auto args = message.find("args"); args != message.end() && !args->is_null()) {
      if (!args->is_object())
        return core::fail(std::string("shell call arguments are not an object"));
      call.args = *args;
    }
    return PageMessage{std::move(call)};
  }
  return core::fail("unknown bridge message kind " + kind->dump());
}

json ok_envelope(json value) { return json{{"ok", true}, {"value", std::move(value)}}; }

json error_envelope(json error) { return json{{"ok", false}, {"error", std::move(error)}}; }

std::string event_delivery_script(std::string_view event, const json& payload) {
  json envelope{{"event", event}, {"payload", payload}};
  // Escaped to ASCII so no line separator character can end the script early.
  return "window.__zelto_deliver&&window.__zelto_deliver(" +
         envelope.dump(-1, ' ', true, json::error_handler_t::replace) + ");";
}

bool is_bundle_page(std::string_view page_uri, std::string_view bundle_origin) {
  if (bundle_origin.empty() || !page_uri.starts_with(bundle_origin)) return false;
  if (page_uri.size() == bundle_origin.size()) return true;
  char next = page_uri[bundle_origin.size()];
  return next == '/' || next == '?' || next == '#';
}

}  // namespace zelto::desktop
