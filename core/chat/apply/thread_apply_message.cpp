/*
 * Brings one message copy into the thread state, first as the user's own reply, then as part of
 * the open thread. An own reply marks its thread followed and read in the flag map, the timeline's
 * root message and the open thread, whether or not that thread is open. The open thread then takes
 * the copy as its root or as a reply, unless it already holds a newer revision. The caller holds
 * the core lock throughout.
 */
#include "core/chat/apply/thread_apply_message.hpp"

#include <algorithm>

namespace zelto::chat {
namespace {

// The mark only moves forward and a missing one counts as 0: with 12 held, a reply at 9 leaves 12
// and one at 15 gives 15.
void follow_up_to(core::ThreadSummary& thread, std::int64_t seq) {
  thread.following = true;
  thread.last_read_seq = std::max(thread.last_read_seq.value_or(0), seq);
}

// The user's own reply: they follow the thread and have read it up to the reply.
void note_own_reply(ChatState& state, const core::Message& reply) {
  const Uuid& root_id = *reply.thread_root_id;
  state.threads.following[root_id] = true;
  if (Timeline* timeline = state.timelines.find(reply.conversation_id)) {
    // Timelines are keyed by seq while the root is known only by id, hence the scan.
    for (auto& [seq, message] : timeline->messages) {
      if (message.id != root_id) continue;
      if (message.thread) follow_up_to(*message.thread, reply.seq);
      break;
    }
  }
  if (state.threads.open_thread && state.threads.open_thread->root.id == root_id) {
    OpenThread& open = *state.threads.open_thread;
    open.following = true;
    open.read_seq = std::max(open.read_seq, reply.seq);
    if (open.root.thread) follow_up_to(*open.root.thread, reply.seq);
  }
}

events::Thread thread_event(const OpenThread& open) {
  events::Thread event;
  event.conversation_id = open.root.conversation_id;
  event.root = open.root;
  event.has_more_before = open.has_more_before;
  event.has_more_after = open.has_more_after;
  event.following = open.following;
  event.last_read_seq = open.read_seq;
  return event;
}

}  // namespace

void chat_thread_apply_message(CoreClient& client, ChatState& state, const core::Message& message) {
  if (message.thread_root_id && state.me_id && *state.me_id == message.sender_id) {
    note_own_reply(state, message);
  }
  if (!state.threads.open_thread) return;
  OpenThread& open = *state.threads.open_thread;

  if (message.id == open.root.id) {
    // Only an older revision is refused; an equal one is stored and emitted again.
    if (message.rev < open.root.rev) return;
    open.root = message;
    chat_emit_client_event(client, thread_event(open));
    return;
  }
  if (message.thread_root_id != open.root.id) return;
  const auto held = open.replies.find(message.seq);
  if (held != open.replies.end() && held->second.rev > message.rev) return;
  // While older replies are shown, a reply beyond them waits for the newer page.
  if (held == open.replies.end() && open.has_more_after) return;
  open.replies.insert_or_assign(message.seq, message);
  events::Thread event = thread_event(open);
  // Only the changed reply travels with the event, not all the replies held.
  event.messages.push_back(message);
  chat_emit_client_event(client, std::move(event));
}

}  // namespace zelto::chat
