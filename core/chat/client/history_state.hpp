#pragma once
// What the chat state keeps of each chat's history beside its loaded timeline: the pinned
// messages, the positions applied, which chat each attachment seen in a list belongs to, and
// which chats the account's stored encrypted history was last found to hold nothing of.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/chat/client/uuid_map.hpp"
#include "core/records/message.hpp"

namespace zelto::chat {

// The chats of which the account's stored encrypted history held no message that is not hidden,
// so that a send does not read the history again. Only that answer is kept: clearing, hiding and
// forgetting only take messages away, and only a message stored by the engine can turn it. So an
// answer holds for the account it was read for (`user`) while the count of writes into the
// engine's store (`E2ePort::history_stores`) is what it was when the answers were read
// (`stores`); any write since drops them all.
struct StoredHistoryAnswers {
  std::optional<Uuid> user;
  std::uint64_t stores = 0;
  UuidSet without_messages;

  bool known_without(const Uuid& account, std::uint64_t stores_now, const Uuid& chat) const {
    return user == account && stores == stores_now && without_messages.contains(chat);
  }
  // `stores_read` is the count taken before the history was read, so an answer read across a
  // store is never kept.
  void note_without(const Uuid& account, std::uint64_t stores_read, const Uuid& chat) {
    if (user != account || stores != stores_read) {
      user = account;
      stores = stores_read;
      without_messages.clear();
    }
    without_messages.insert(chat);
  }
};

struct HistoryState {
  UuidMap<std::vector<core::Message>> pins;  // newest pin first
  UuidMap<std::int64_t> cleared_applied;
  UuidMap<std::int64_t> live_max_seq;
  UuidMap<Uuid> attachment_chats;  // attachment id -> conversation id
  StoredHistoryAnswers stored_answers;

  // Drops the chat's pins, attachments, the positions applied and its stored-history answer: a
  // chat forgotten here is loaded afresh from the server when it comes back.
  void forget(const Uuid& conversation_id);
};

}  // namespace zelto::chat
