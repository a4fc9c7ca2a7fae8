/*
 * Keeps the timelines by chat id and turns each change into the event that shows it.
 * Whole-timeline events carry `reset`, while single messages and joined pages go out without it.
 * Loading a page takes two steps: `plan_page` names the edge to ask from, and `join` accepts the
 * answer only if that edge still stands, since the timeline may change between the two. Stale
 * marks live in a set of their own, so marking leaves a timeline in place until `drop_stale` runs.
 */
#include "core/chat/client/timelines.hpp"

#include <algorithm>
#include <utility>

namespace zelto::chat {
namespace {

// The one shape of a timeline's `messages` event: the flags are always the timeline's.
events::Messages page_event(const Uuid& chat, const Timeline& timeline,
                            std::vector<core::Message> messages, bool reset) {
  events::Messages event;
  event.conversation_id = chat;
  event.messages = std::move(messages);
  event.reset = reset;
  event.has_more_before = timeline.has_more_before;
  event.has_more_after = timeline.has_more_after;
  return event;
}

// Copies the messages out in map order, so the event lists them by rising `seq`.
events::Messages whole(const Uuid& chat, const Timeline& timeline) {
  std::vector<core::Message> messages;
  messages.reserve(timeline.messages.size());
  for (const auto& [seq, message] : timeline.messages) messages.push_back(message);
  return page_event(chat, timeline, std::move(messages), true);
}

bool& more_toward(Timeline& timeline, PageDirection direction) {
  return direction == PageDirection::older ? timeline.has_more_before : timeline.has_more_after;
}

bool more_toward(const Timeline& timeline, PageDirection direction) {
  return direction == PageDirection::older ? timeline.has_more_before : timeline.has_more_after;
}

// The window's first seq going older, its last going newer. The timeline holds messages.
std::int64_t edge_toward(const Timeline& timeline, PageDirection direction) {
  return direction == PageDirection::older ? timeline.messages.begin()->first
                                           : timeline.messages.rbegin()->first;
}

}  // namespace

std::optional<std::int64_t> page_top_seq(const core::MessagePage& page) {
  // Starts from `to_seq` and lets items raise it: a `to_seq` of 40 with items up to 42 gives 42,
  // and with items up to 38 it stays 40.
  std::optional<std::int64_t> top = page.to_seq;
  for (const core::Message& item : page.items) {
    if (!top || item.seq > *top) top = item.seq;
  }
  return top;
}

const Timeline* Timelines::find(const Uuid& chat) const {
  const auto it = timelines_.find(chat);
  return it == timelines_.end() ? nullptr : &it->second;
}

Timeline* Timelines::find(const Uuid& chat) {
  const auto it = timelines_.find(chat);
  return it == timelines_.end() ? nullptr : &it->second;
}

std::optional<events::Messages> Timelines::shown(const Uuid& chat) const {
  const Timeline* timeline = find(chat);
  if (timeline == nullptr) return std::nullopt;
  return whole(chat, *timeline);
}

events::Messages Timelines::changed(const Uuid& chat, const Timeline& timeline,
                                    std::vector<core::Message> messages) {
  return page_event(chat, timeline, std::move(messages), false);
}

events::Messages Timelines::replace(const Uuid& chat, Timeline timeline) {
  // Built before the move below, which hands the messages over to the map. A stale mark on the
  // chat is left as it is; `take_stale` clears it.
  events::Messages event = whole(chat, timeline);
  timelines_.insert_or_assign(chat, std::move(timeline));
  return event;
}

void Timelines::keep_stale(const Uuid& chat, Timeline timeline) {
  stale_.insert(chat);
  timelines_.insert_or_assign(chat, std::move(timeline));
}

Timeline& Timelines::hold(const Uuid& chat) { return timelines_[chat]; }

std::optional<events::Messages> Timelines::put(const core::Message& message) {
  Timeline* timeline = find(message.conversation_id);
  if (timeline == nullptr) return std::nullopt;
  const auto held = timeline->messages.find(message.seq);
  // Equal revisions let the incoming copy in: against a held revision 5, another 5 replaces it and
  // a 4 is dropped.
  if (held != timeline->messages.end() && held->second.rev > message.rev) return std::nullopt;
  // `newest_seq` and the two flags stay as they were; the event repeats the flags.
  timeline->messages.insert_or_assign(message.seq, message);
  return changed(message.conversation_id, *timeline, {message});
}

std::optional<events::Messages> Timelines::update(const core::Message& message) {
  Timeline* timeline = find(message.conversation_id);
  if (timeline == nullptr) return std::nullopt;
  const auto held = timeline->messages.find(message.seq);
  // The missing message is ruled out first, as `held` can be read only when it points at an entry.
  if (held == timeline->messages.end() || held->second.rev > message.rev) return std::nullopt;
  held->second = message;
  return changed(message.conversation_id, *timeline, {message});
}

PagePlan Timelines::plan_page(const Uuid& chat, PageDirection direction) const {
  const Timeline* timeline = find(chat);
  if (timeline == nullptr) {
    return {direction == PageDirection::older ? PagePlan::Next::newest : PagePlan::Next::nothing};
  }
  // The flag is asked before the contents, so an empty timeline whose end is reached plans
  // nothing, while an empty one with more to load plans the newest page. Past both checks there is
  // at least one message, as `edge_toward` needs.
  if (!more_toward(*timeline, direction)) return {PagePlan::Next::nothing};
  if (timeline->messages.empty()) return {PagePlan::Next::newest};
  return {PagePlan::Next::from_edge, edge_toward(*timeline, direction)};
}

std::optional<events::Messages> Timelines::join(const Uuid& chat, PageDirection direction,
                                                std::int64_t edge, const core::MessagePage& page) {
  Timeline* timeline = find(chat);
  // The order of the tests matters: `edge_toward` reads the first or last entry, so emptiness is
  // ruled out before it. For example, an older page asked from 50 is dropped if the window now
  // begins at 80, because the messages between would be missing.
  if (timeline == nullptr || !more_toward(*timeline, direction) || timeline->messages.empty() ||
      edge_toward(*timeline, direction) != edge) {
    return std::nullopt;
  }
  // Set before the event is built, so the event already carries the new flag. An empty page with
  // no more to come thus still closes this end.
  more_toward(*timeline, direction) = page.has_more;
  // Only the newer end can tell of a newer newest message.
  if (direction == PageDirection::newer) {
    if (const auto top = page_top_seq(page)) {
      // The value only rises: with 120 known, a page that reaches 110 leaves it at 120.
      timeline->newest_seq = std::max(timeline->newest_seq, *top);
    }
  }
  // A held message with the same seq gives way whatever the revisions: pages compare none.
  for (const core::Message& item : page.items) timeline->messages.insert_or_assign(item.seq, item);
  return changed(chat, *timeline, page.items);
}

void Timelines::mark_all_stale() {
  for (const auto& [chat, timeline] : timelines_) {
    // Only the mark is set here, so these timelines can still be shown until they are dropped or
    // replaced.
    if (!is_open(chat)) stale_.insert(chat);
  }
}

void Timelines::drop_stale() {
  for (auto it = stale_.begin(); it != stale_.end();) {
    if (is_open(*it)) {
      ++it;
      continue;
    }
    // The timeline goes first, because its key is read from the mark that the next line erases;
    // that erase hands back the next valid position.
    timelines_.erase(*it);
    it = stale_.erase(it);
  }
}

void Timelines::forget(const Uuid& chat) {
  timelines_.erase(chat);
  stale_.erase(chat);
  if (is_open(chat)) close();
}

}  // namespace zelto::chat
