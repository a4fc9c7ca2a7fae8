#pragma once
// What the chat state keeps of threads: the open one and which threads the user follows.

#include <cstdint>
#include <map>
#include <optional>

#include "core/chat/client/uuid_map.hpp"
#include "core/records/draft.hpp"
#include "core/records/message.hpp"

namespace zelto::chat {

// The open thread: its root (which names the chat), its loaded replies and where it stands.
struct OpenThread {
  core::Message root;
  std::map<std::int64_t, core::Message> replies;
  std::int64_t read_seq = 0;
  bool has_more_before = false;
  bool has_more_after = false;
  bool following = false;
  std::optional<core::Draft> draft;
};

struct ThreadsState {
  UuidMap<bool> following;  // thread root id -> following
  std::optional<OpenThread> open_thread;
  // Counts the opens and closes of the thread panel: a page asked for before the latest of them
  // is stale and is dropped, so the latest call wins whatever order the answers come in.
  std::uint64_t thread_calls = 0;

  // Closes the open thread when it belongs to the chat; the following marks stay.
  void forget(const Uuid& conversation_id);
};

}  // namespace zelto::chat
