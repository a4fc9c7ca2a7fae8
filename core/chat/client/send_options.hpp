#pragma once
// The options of a send as the page gives them, with the link preview the page already has.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::chat {

struct LinkPreviewDraft {
  std::string url;
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::string> site_name;
  std::optional<std::string> image;
  std::optional<std::uint16_t> image_width;
  std::optional<std::uint16_t> image_height;

  friend bool operator==(const LinkPreviewDraft&, const LinkPreviewDraft&) = default;
};

// None of the members is required; the sending commands normalise them further.
struct SendOptions {
  std::optional<core::Uuid> reply_to_id;
  std::optional<std::string> reply_quote;
  bool silent = false;  // the recipients get no sound for it
  bool no_preview = false;
  std::optional<LinkPreviewDraft> link_preview;
  std::optional<std::string> send_at;  // RFC 3339 text: a scheduled message
  std::optional<core::Uuid> thread_root_id;
  bool also_in_chat = false;  // a thread reply that also goes to the chat

  friend bool operator==(const SendOptions&, const SendOptions&) = default;
};

// A reply quote keeps at most this many characters.
inline constexpr std::size_t reply_quote_max_chars = 1024;

// The options as a message keeps them: a quote only beside a reply target and only when it is
// not blank, cut to its first characters but not trimmed; `also_in_chat` only beside a thread
// root. The other members pass unchanged.
SendOptions send_options_normalise(SendOptions options);

// Object or array form; url is required, the image sizes are 0 to 65535.
core::json::Status read_json(core::json::Reader& reader, LinkPreviewDraft& draft);
// Object or array form; null reads as every option at its default.
core::json::Status send_options_read(core::json::Reader& reader, SendOptions& options);
inline core::json::Status read_json(core::json::Reader& reader, SendOptions& options) {
  return send_options_read(reader, options);
}

}  // namespace zelto::chat
