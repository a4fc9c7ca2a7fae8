/*
 * Applies a change of a thread's follow flag, its read mark or both, each left alone when its
 * argument is empty. In one section under the core lock it updates the flag map, the open thread
 * when it has this root, and the root message in the chat's timeline. Each place emits its own
 * event, and a thread state event follows in every case, even if nothing was held.
 */
#include "core/chat/apply/thread_state_apply.hpp"

#include <algorithm>

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {
namespace {

void apply_to_open_thread(CoreClient& client, OpenThread& thread, std::optional<bool> following,
                          std::optional<std::int64_t> seq) {
  const bool was_following = thread.following;
  const std::int64_t was_read = thread.read_seq;
  if (following) thread.following = *following;
  // A late mark cannot move the position back: with 20 read, 15 leaves 20 and 25 gives 25.
  if (seq) thread.read_seq = std::max(thread.read_seq, *seq);
  // The root's own summary is brought in line before the check below, so it matches the open
  // thread even when no event goes out.
  if (thread.root.thread) {
    thread.root.thread->following = thread.following;
    thread.root.thread->last_read_seq = thread.read_seq;
  }
  // A repeated or older mark with an unchanged flag changes nothing here, so the page gets no
  // thread event.
  if (thread.following == was_following && thread.read_seq == was_read) return;
  chat_emit_client_event(client, events::Thread{thread.root.conversation_id,
                                                thread.root,
                                                {},
                                                false,
                                                thread.has_more_before,
                                                thread.has_more_after,
                                                thread.following,
                                                thread.read_seq});
}

void apply_to_timeline(CoreClient& client, Timeline& timeline, const Uuid& conversation_id,
                       const Uuid& root_id, std::optional<bool> following,
                       std::optional<std::int64_t> seq) {
  for (auto& [message_seq, message] : timeline.messages) {
    if (message.id != root_id) continue;
    // Without a thread summary the root has nowhere to keep these values, so the timeline stays as
    // it is and emits nothing.
    if (!message.thread) return;
    if (following) message.thread->following = *following;
    if (seq)
      message.thread->last_read_seq = std::max(message.thread->last_read_seq.value_or(0), *seq);
    chat_emit_client_event(client, Timelines::changed(conversation_id, timeline, {message}));
    return;
  }
}

}  // namespace

void thread_apply_state(CoreClient& client, const Uuid& conversation_id, const Uuid& root_id,
                        std::optional<bool> following, std::optional<std::int64_t> seq) {
  client.chat().with([&](ChatState& state) {
    // A pure read mark must not touch the flag, so the map is written only when the caller names
    // one.
    if (following) state.threads.following.insert_or_assign(root_id, *following);
    if (state.threads.open_thread && state.threads.open_thread->root.id == root_id) {
      apply_to_open_thread(client, *state.threads.open_thread, following, seq);
    }
    if (Timeline* timeline = state.timelines.find(conversation_id)) {
      apply_to_timeline(client, *timeline, conversation_id, root_id, following, seq);
    }
    // Carries the arguments as given, so the page can tell a follow change from a read mark by
    // which one is set.
    chat_emit_client_event(client, events::ThreadState{conversation_id, root_id, following, seq});
  });
}

}  // namespace zelto::chat
