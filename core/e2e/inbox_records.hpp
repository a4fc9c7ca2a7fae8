#pragma once
// One page of this device's end-to-end inbox as the key service sends it (GET v1/e2e/inbox):
// the Welcomes that invite the device into groups and the items of its groups, exactly as read.
// One record that does not read makes the whole page unreadable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chat-e2e/crypto/bytes.hpp"
#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::e2e {

struct Welcome {
  core::Uuid id;
  core::Uuid conversation_id;  // the chat whose group it joins
  std::int64_t epoch = 0;
  std::int64_t seq = 0;
  crypto::Bytes data;  // the MLS Welcome
};

enum class ItemKind : std::uint8_t { commit, application };

struct Item {
  ItemKind kind = ItemKind::application;
  core::Uuid conversation_id;
  std::int64_t seq = 0;  // in the chat's encrypted stream; acknowledged by it
  std::int64_t epoch = 0;
  core::Uuid sender_id;
  std::optional<core::Uuid> sender_device_id;
  crypto::Bytes data;      // the MLS message
  std::string created_at;  // RFC 3339, as sent; not checked here
  std::optional<core::Uuid> client_msg_id;
  std::optional<std::int64_t> message_seq;
  std::optional<core::Uuid> message_id;
};

struct Inbox {
  bool more = false;
  std::vector<Welcome> welcomes;
  std::vector<Item> items;
};

core::json::Status read_json(core::json::Reader& r, Welcome& out);
// A kind other than "commit" and "application" does not read.
core::json::Status read_json(core::json::Reader& r, Item& out);
core::json::Status read_json(core::json::Reader& r, Inbox& out);

// The entry keys the group client records: "w:" and the Welcome's id; the chat id, ":" and the
// item's seq.
std::string inbox_entry_key(const Welcome& welcome);
std::string inbox_entry_key(const Item& item);

}  // namespace zelto::e2e
