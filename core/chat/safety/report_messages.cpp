/*
 * Picks the held messages that accompany a report. Timeline and open thread are merged by seq into
 * one map of pointers, and choose walks it backwards from the reported or the newest message. The
 * copies it returns are completed with local content outside the state access.
 */
#include "core/chat/safety/report_messages.hpp"

#include <algorithm>
#include <cstdint>
#include <map>

namespace zelto::chat {

namespace {

bool ordinary(const core::Message& message) {
  return message.kind != core::MessageKind::system && !message.deleted_at;
}

// References into the state, by seq; a later insertion replaces an earlier one.
std::map<std::int64_t, const core::Message*> working_set(const ChatState& state,
                                                         const Uuid& conversation_id) {
  std::map<std::int64_t, const core::Message*> set;
  if (const Timeline* timeline = state.timelines.find(conversation_id)) {
    for (const auto& [seq, message] : timeline->messages) set[seq] = &message;
  }
  if (state.threads.open_thread &&
      state.threads.open_thread->root.conversation_id == conversation_id) {
    set[state.threads.open_thread->root.seq] = &state.threads.open_thread->root;
    for (const auto& [seq, reply] : state.threads.open_thread->replies) set[reply.seq] = &reply;
  }
  return set;
}

std::vector<core::Message> choose(const std::map<std::int64_t, const core::Message*>& set,
                                  const ReportDraft& draft) {
  std::vector<core::Message> kept;
  if (draft.message_id) {
    const auto reported = std::find_if(set.begin(), set.end(), [&](const auto& entry) {
      return entry.second->id == *draft.message_id;
    });
    // A reported message that is not held gives an empty choice; no other messages are sent in its
    // place.
    if (reported == set.end()) return kept;
    // A reverse iterator points at the element before its base, so next makes the walk start at
    // the reported message itself, which is kept even when it is not ordinary. With seqs 1 to 9
    // held, 8 reported and 7 deleted, it takes 8, 6, 5, 4, 3, which the reverse below puts in
    // ascending order.
    for (auto at = std::make_reverse_iterator(std::next(reported));
         at != set.rend() && kept.size() < report_message_limit; ++at) {
      if (at->second == reported->second || ordinary(*at->second)) kept.push_back(*at->second);
    }
  } else if (draft.user_id) {
    for (auto at = set.rbegin(); at != set.rend() && kept.size() < report_message_limit; ++at) {
      if (at->second->sender_id == *draft.user_id && ordinary(*at->second)) {
        kept.push_back(*at->second);
      }
    }
  }
  std::reverse(kept.begin(), kept.end());
  return kept;
}

}  // namespace

boost::asio::awaitable<std::vector<core::Message>> report_collect_messages(
    CoreClient& client, const ReportDraft& draft) {
  // Merging and choosing share one state access, because the map points into the state and only
  // the returned copies may outlive it.
  std::vector<core::Message> chosen = client.chat().with([&](const ChatState& state) {
    return choose(working_set(state, draft.conversation_id), draft);
  });
  // What the person saw: an encrypted message as its local copy shows it.
  for (core::Message& message : chosen) {
    message = chat_complete_local_content(client, std::move(message));
  }
  co_return chosen;
}

}  // namespace zelto::chat
