#pragma once
// The account's local copy: what its chats looked like when it was last written, kept as one JSON
// record in the single row of the database's snapshot table. With it the chats show at once after
// a start and a session can be restored without the network. A copy that does not read, or that
// belongs to another account, is dropped: the chats then start from the server.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/conversation.hpp"
#include "core/records/conversation_summary.hpp"
#include "core/records/me.hpp"
#include "core/records/message.hpp"
#include "core/store/local_db.hpp"

namespace zelto::core {

class LocalStore;

inline constexpr std::uint32_t snapshot_version = 2;

struct CachedTimeline {
  Uuid conversation_id;
  std::vector<Message> messages;
  bool has_more_before = false;  // the server holds messages older than the first one kept

  friend bool operator==(const CachedTimeline&, const CachedTimeline&) = default;
};

struct Snapshot {
  std::uint32_t version = snapshot_version;
  Me me;
  std::vector<ConversationSummary> conversations;
  std::vector<Conversation> details;
  std::vector<CachedTimeline> timelines;
  std::int64_t checked_at = 0;         // the session's last contact when the copy was written
  std::uint64_t max_offline_secs = 0;  // 0: no limit
  bool read_receipts = true;

  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

json::Status read_json(json::Reader& reader, CachedTimeline& timeline);
json::Status read_json(json::Reader& reader, Snapshot& snapshot);
void write_json(json::Writer& writer, const CachedTimeline& timeline);
// Keys in declaration order; chat details in their JSON form.
void write_json(json::Writer& writer, const Snapshot& snapshot);

Result<Snapshot, json::ReadError> snapshot_read(std::string_view text);
std::string snapshot_write(const Snapshot& snapshot);

// The copy of `user`'s database opened with `key`; none when there is no usable copy, never an
// error. A row of another format version is deleted silently; a body that does not read, is of
// another version or is another account's is logged, then deleted. Blocks while it works.
std::optional<Snapshot> store_load_snapshot(LocalStore& store, const Uuid& user,
                                            std::span<const std::uint8_t> key);

// The rows of a copy's head: the first screen of the list in the copy's order, the first few
// archived chats (which the archive's row names), and every pinned, saved, unread or requesting
// chat wherever it sits, so that the list's top, its pins and its counts read right from the head
// alone.
inline constexpr std::size_t snapshot_head_rows = 50;
inline constexpr std::size_t snapshot_head_archived_rows = 4;
inline constexpr std::size_t snapshot_head_extra_rows = 200;  // pinned, saved, unread or requests

// The head of `whole`: its rows as above in its order, the rest of it as it is, without details
// or histories.
Snapshot snapshot_head(const Snapshot& whole);

// What a start reads first: the head when the database keeps one, else the whole copy (a file
// written before heads were kept).
struct FirstCopy {
  Snapshot copy;
  bool head = false;  // true: the whole copy is still to be read
};

// The head of `user`'s copy, as `store_load_snapshot` reads the whole one; a head that does not
// read falls back to the whole copy, and none when there is no usable copy. Blocks.
std::optional<FirstCopy> store_load_snapshot_first(LocalStore& store, const Uuid& user,
                                                   std::span<const std::uint8_t> key);

// The account clean-up counter: every clean-up raises it, so a write asked for before one
// becomes a no-op.
struct ClearCount {
  std::mutex& mutex;
  const std::uint64_t& count;
};

// Stores `snapshot` and its head (none when the head would hold every row), in one transaction, as
// the copy of the account named by its `me.id`, only while `clear` still holds `noted` (its mutex
// is held across the write). A blocking task: run it off the async workers.
StoreResult<void> store_write_snapshot(LocalStore& store, ClearCount clear, std::uint64_t noted,
                                       std::span<const std::uint8_t> key, const Snapshot& snapshot);

}  // namespace zelto::core
