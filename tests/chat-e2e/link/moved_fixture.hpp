#pragma once
// Small helpers of the history move record's tests: JSON text in, records and text out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "chat-e2e/formats/link_moved.hpp"

namespace zelto::chat_e2e::testing {

inline constexpr std::string_view message_id = "6f1c2d3e-4b5a-4c7d-8e9f-0a1b2c3d4e5f";
inline constexpr std::string_view chat_id = "0b8f3c2e-4a1d-4e6b-9c7a-1f2e3d4c5b6a";
inline constexpr std::string_view sender_id = "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d";

inline crypto::BytesView view_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string text_of(const crypto::SecretBytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

inline E2eResult<Moved> read_text(std::string_view text) { return moved_read(view_of(text)); }

// An item object with every key, and `middle` (keys of a case, each followed by a comma) between
// "created_at_ms" and "changed_seq".
inline std::string item_with(std::string_view middle) {
  return std::string(R"({"id":")") + std::string(message_id) + R"(","conversation_id":")" +
         std::string(chat_id) + R"(","seq":7,"sender":")" + std::string(sender_id) +
         R"(","created_at_ms":1767139200000,)" + std::string(middle) +
         R"("changed_seq":9,"search_key":"hello"})";
}

// The item of every key in its written order, with `key` taking the JSON text `value` in its
// place, or left out when `value` is none.
inline std::string item_where(std::string_view key, std::optional<std::string_view> value) {
  const std::pair<std::string_view, std::string> keys[] = {
      {"id", "\"" + std::string(message_id) + "\""},
      {"conversation_id", "\"" + std::string(chat_id) + "\""},
      {"seq", "7"},
      {"sender", "\"" + std::string(sender_id) + "\""},
      {"created_at_ms", "1767139200000"},
      {"body", "\"aGk=\""},
      {"deleted", "false"},
      {"changed_seq", "9"},
      {"search_key", "\"hello\""},
  };
  std::string text = "{";
  for (const auto& [name, written] : keys) {
    if (name == key && !value) continue;
    if (text.size() > 1) text += ',';
    text += "\"" + std::string(name) + "\":" + (name == key ? std::string(*value) : written);
  }
  return text + "}";
}

// A page record with the given items text inside its array.
inline std::string page_with(std::string_view items) {
  return std::string(R"({"k":"page","total":1,"items":[)") + std::string(items) + "]}";
}

inline MovedMessage sample_item() {
  MovedMessage item;
  item.id = message_id;
  item.conversation_id = chat_id;
  item.seq = 7;
  item.sender = sender_id;
  item.created_at_ms = 1767139200000;
  item.body = base::WipingString("aGk=");
  item.changed_seq = 9;
  item.search_key = "hello";
  return item;
}

}  // namespace zelto::chat_e2e::testing
