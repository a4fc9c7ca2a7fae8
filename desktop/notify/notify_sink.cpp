/*
 * Feeds events to notify_decide with a context gathered afresh for each, and passes accepted ones
 * to the show callback. A DevicePolicy event raises nothing itself but sets the preview limit for
 * later events.
 */
#include "desktop/notify/notify_sink.hpp"

#include <algorithm>

namespace zelto::desktop {

void NotifySink::notify_on_client_event(chat::ClientEvent& event) {
  if (auto* policy = std::get_if<chat::events::DevicePolicy>(&event)) {
    std::lock_guard lock(limit_mutex_);
    preview_limit_ = preview_limit_from(policy->push_preview_max);
    return;
  }
  // Other events leave here, before settings, clock and focus are read for nothing.
  if (!std::holds_alternative<chat::events::NewMessage>(event) &&
      !std::holds_alternative<chat::events::CallIncoming>(event) &&
      !std::holds_alternative<chat::events::GroupCallStarted>(event)) {
    return;
  }
  NotifyContext context;
  if (parts_.state) {
    context.prefs = parts_.state->prefs();
    context.arabic = parts_.state->arabic.load();
  }
  context.preview_limit = preview_limit();
  context.clock = parts_.clock ? parts_.clock() : notify_local_clock();
  context.main_focused = parts_.main_focused && parts_.main_focused();
  auto notification = notify_decide(event, context);
  if (!notification) return;
  // The target is stored before the show, so even an immediate click finds it.
  const auto id = notify_queue_push(notification->thread_root_id, notification->conversation_id);
  if (parts_.show) parts_.show(id, std::move(*notification));
}

NotifyShow NotifySink::preview_limit() const {
  std::lock_guard lock(limit_mutex_);
  return preview_limit_;
}

std::uint32_t NotifySink::notify_queue_push(std::optional<core::Uuid> thread_root_id,
                                            core::Uuid conversation_id) {
  // The id is taken outside the lock, so concurrent pushes may append out of id order; find
  // compares ids and does not rely on order. With ids 1 to 64 held, pushing 65 drops 1.
  const std::uint32_t id = next_id_.fetch_add(1);
  std::lock_guard lock(queue_mutex_);
  if (queue_.size() >= notify_queue_max) queue_.pop_front();
  queue_.push_back(NotifyTarget{id, thread_root_id, conversation_id});
  return id;
}

std::optional<NotifyTarget> NotifySink::find(std::uint32_t id) const {
  std::lock_guard lock(queue_mutex_);
  auto found = std::find_if(queue_.begin(), queue_.end(),
                            [id](const NotifyTarget& target) { return target.id == id; });
  if (found == queue_.end()) return std::nullopt;
  return *found;
}

}  // namespace zelto::desktop
