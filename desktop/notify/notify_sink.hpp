#pragma once
// The notification sink: decides for every client event whether it raises a desktop
// notification, keeps the targets of the last 64 shown, and hands each one on to be shown.
// Safe from any thread; the three locks are each held only to copy, replace or append.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "core/base/uuid.hpp"
#include "core/chat/client/client_event.hpp"
#include "desktop/notify/notify_decision.hpp"
#include "desktop/settings/notify_state.hpp"

namespace zelto::desktop {

inline constexpr std::size_t notify_queue_max = 64;

struct NotifyTarget {
  std::uint32_t id = 0;
  std::optional<core::Uuid> thread_root_id;
  core::Uuid conversation_id;
  friend bool operator==(const NotifyTarget&, const NotifyTarget&) = default;
};

// Shows one notification under the sink's id; must not block (it posts to the main thread).
using NotifyShowFn = std::function<void(std::uint32_t id, Notification notification)>;

struct NotifySinkParts {
  std::shared_ptr<NotifyState> state;
  std::function<LocalClock()> clock = notify_local_clock;
  std::function<bool()> main_focused;  // none: never focused
  NotifyShowFn show;                   // none: nothing is shown
};

class NotifySink {
 public:
  explicit NotifySink(NotifySinkParts parts) : parts_(std::move(parts)) {}
  NotifySink(const NotifySink&) = delete;
  NotifySink& operator=(const NotifySink&) = delete;

  // Before the event goes to the page: a call's `ring` is left as the page should ring.
  void notify_on_client_event(chat::ClientEvent& event);

  NotifyShow preview_limit() const;
  // Takes the next id, drops the oldest target when 64 are held, appends this one.
  std::uint32_t notify_queue_push(std::optional<core::Uuid> thread_root_id,
                                  core::Uuid conversation_id);
  std::optional<NotifyTarget> find(std::uint32_t id) const;

  const std::shared_ptr<NotifyState>& state() const { return parts_.state; }

 private:
  NotifySinkParts parts_;
  mutable std::mutex limit_mutex_;
  NotifyShow preview_limit_ = NotifyShow::message;
  mutable std::mutex queue_mutex_;
  std::deque<NotifyTarget> queue_;
  std::atomic<std::uint32_t> next_id_{1};
};

}  // namespace zelto::desktop
