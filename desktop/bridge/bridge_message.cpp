#include "desktop/bridge/bridge_message.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "base/ascii_case.hpp"
#include "base/utf8_valid.hpp"
#include "core/base/base64.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;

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
        invocation.headers[base::ascii_lower(key)] = value.get<std::string>();
      }
    }
    return PageMessage{std::move(invocation)};
  }

  auto args = message.find("args");
  if (args != message.end() && !args->is_null()) invocation.args = *args;
  return PageMessage{std::move(invocation)};
}

// Appends valid JSON text with every character above U+007F as a \u escape (a surrogate pair
// above U+FFFF). Outside its strings JSON is ASCII, so the escapes land only inside strings.
void append_ascii(std::string& out, std::string_view text) {
  constexpr std::string_view hex = "0123456789abcdef";
  auto escape = [&](std::uint32_t unit) {
    out.append("\\u");
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(hex[(unit >> shift) & 0x0f]);
  };
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // The writer's text is valid UTF-8; a broken byte would still go out as U+FFFD.
    base::Utf8Sequence sequence = base::utf8_decode_at(text, i);
    std::uint32_t code = sequence.length ? sequence.code_point : 0xfffd;
    if (code > 0xffff) {
      code -= 0x10000;
      escape(0xd800 + (code >> 10));
      escape(0xdc00 + (code & 0x3ff));
    } else {
      escape(code);
    }
    i += sequence.length ? sequence.length : 1;
  }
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

RawJson ok_envelope(const RawJson& value) {
  core::json::Writer writer;
  writer.begin_object();
  writer.key("ok");
  writer.value(true);
  writer.key("value");
  writer.raw(value.text());
  writer.end_object();
  return RawJson::from_writer(writer.take());
}

RawJson error_envelope(const RawJson& error) {
  core::json::Writer writer;
  writer.begin_object();
  writer.key("error");
  writer.raw(error.text());
  writer.key("ok");
  writer.value(false);
  writer.end_object();
  return RawJson::from_writer(writer.take());
}

std::string event_delivery_script(std::string_view event, const RawJson& payload) {
  core::json::Writer writer;
  writer.begin_object();
  writer.field("event", event);
  writer.key("payload");
  writer.raw(payload.text());
  writer.end_object();
  // A bare call with one JSON argument: the engine reads a script of that shape as data instead
  // of compiling it, several times faster for a large payload, and a list of a thousand chats
  // leaves some 10 MiB less in the page's process. A page without the bridge's function only
  // throws, where it would have got nothing anyway.
  std::string script = "window.__zelto_deliver(";
  // Escaped to ASCII so no line separator character can end the script early.
  append_ascii(script, writer.take());
  script += ");";
  return script;
}

bool is_bundle_page(std::string_view page_uri, std::string_view bundle_origin) {
  if (bundle_origin.empty() || !page_uri.starts_with(bundle_origin)) return false;
  if (page_uri.size() == bundle_origin.size()) return true;
  char next = page_uri[bundle_origin.size()];
  return next == '/' || next == '?' || next == '#';
}

}  // namespace zelto::desktop
