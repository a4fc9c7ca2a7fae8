#pragma once
// What travels over the page bridge, without GTK: the page's messages, the ok/error envelope
// of every answer, the script that hands a native event to the page, and the origin rule.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/error.hpp"
#include "desktop/base/raw_json.hpp"
#include "desktop/bridge/command_invocation.hpp"

namespace zelto::desktop {

// A call of one of the shell's own operations ("window:set_title", "event:emit_to", ...).
struct ShellCall {
  std::string operation;
  nlohmann::json args = nlohmann::json::object();
};

using PageMessage = std::variant<Invocation, ShellCall>;

// Reads one message as the bridge script posts it (a JSON text):
//   {"kind":"invoke","name":N,"args":{...}}
//   {"kind":"invoke","name":N,"bytes":"<base64>","headers":{...}}
//   {"kind":"shell","operation":O,"args":{...}}
// The window label of an Invocation is left empty for the bridge to fill in.
core::Result<PageMessage, std::string> parse_page_message(std::string_view text);

// Every answer resolves the page's promise with one of these; the script turns the error form
// into a rejection with the raw error value. Written around the text, never parsed:
// {"ok":true,"value":V} and {"error":E,"ok":false}.
RawJson ok_envelope(const RawJson& value);
RawJson error_envelope(const RawJson& error);

// JavaScript that delivers `event` with `payload` to the page's listeners. ASCII only.
std::string event_delivery_script(std::string_view event, const RawJson& payload);

// Whether `page_uri` is a page of `bundle_origin` ("scheme://host[:port]", no trailing slash).
bool is_bundle_page(std::string_view page_uri, std::string_view bundle_origin);

}  // namespace zelto::desktop
