#pragma once
// The encrypted inbox: Welcomes that add this device to groups, and the items of its groups
// (commits and application messages), each applied exactly once. Results wait as rows of
// `e2e_inbox` for the engine; every finished item is noted in `e2e_processed`, so one the
// server delivers again is recognised.

#include <string>
#include <variant>
#include <vector>

#include "chat-e2e/client/e2e_client.hpp"

namespace zelto::chat_e2e {

struct ServerItem {
  std::string item_id;
  crypto::Bytes data;  // a serialised MLSMessage
};

namespace inbox {
struct Message {
  std::string item_id;
  std::int64_t inbox_id = 0;
};
struct MembersChanged {
  std::string item_id;
  crypto::Bytes group_id;
  std::uint64_t epoch = 0;
  std::vector<std::string> added, removed;  // device identities
};
struct RemovedFromGroup {
  std::string item_id;
  crypto::Bytes group_id;
};
struct Joined {
  std::string item_id;
  crypto::Bytes group_id;
  std::uint64_t epoch = 0;
};
struct Duplicate {
  std::string item_id;
};
struct Refused {
  std::string item_id;
  std::string reason;
};
struct NeedKeys {
  std::string item_id;
  std::vector<std::string> user_ids;
};
struct Failed {
  std::string item_id;
  std::string reason;
};
}  // namespace inbox

using InboxOutcome =
    std::variant<inbox::Message, inbox::MembersChanged, inbox::RemovedFromGroup, inbox::Joined,
                 inbox::Duplicate, inbox::Refused, inbox::NeedKeys, inbox::Failed>;

// One outcome per item, in order. Items of a group that stopped for keys answer NeedKeys for the
// rest of the batch, so a group's items are never applied out of order. Fails as a whole only
// when the database does.
E2eResult<std::vector<InboxOutcome>> client_process_item(E2eClient& client,
                                                         const std::vector<ServerItem>& items);
// Duplicate, Joined, NeedKeys or Refused; any other failure is returned and not recorded, so the
// Welcome is tried again when it comes back.
E2eResult<InboxOutcome> client_join_welcome(E2eClient& client, const ServerItem& item);

}  // namespace zelto::chat_e2e
