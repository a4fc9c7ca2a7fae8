#pragma once
// The chats' loaded histories, one timeline each, with the `messages` events that show them:
// every such event is built here from the timeline it speaks of, so the page always gets the
// timeline's own flags beside its messages. A page of older or newer history joins only at the
// end it was asked from. Which timelines are stale and which chat is open belong here too, as
// the open chat's timeline is never given up for being stale. Lives in the chat state, behind
// the core lock.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/chat/client/client_event.hpp"
#include "core/chat/client/uuid_map.hpp"
#include "core/records/message.hpp"
#include "core/records/pages.hpp"

namespace zelto::chat {

// The loaded history of one chat, ordered by `seq`.
struct Timeline {
  std::map<std::int64_t, core::Message> messages;
  std::int64_t newest_seq = 0;
  bool has_more_before = false;
  bool has_more_after = false;
};

// Which way a page goes from the loaded window.
enum class PageDirection : std::uint8_t { older, newer };

// What loading a page in one direction has to do.
struct PagePlan {
  enum class Next : std::uint8_t {
    nothing,    // that end is reached
    newest,     // nothing is there to start from: the newest page replaces the timeline
    from_edge,  // a page from `edge`, the window's first seq (older) or last (newer)
  };
  Next next = Next::nothing;
  std::int64_t edge = 0;
};

// The highest `seq` a page speaks of: its items' and its `to_seq`; none for neither.
std::optional<std::int64_t> page_top_seq(const core::MessagePage& page);

class Timelines {
 public:
  using Map = UuidMap<Timeline>;

  const Timeline* find(const Uuid& chat) const;
  // For changes of held messages in place; what changed reaches the page through `changed`.
  Timeline* find(const Uuid& chat);
  bool contains(const Uuid& chat) const { return timelines_.contains(chat); }
  bool empty() const { return timelines_.empty(); }
  std::size_t size() const { return timelines_.size(); }
  Map::const_iterator begin() const { return timelines_.begin(); }
  Map::const_iterator end() const { return timelines_.end(); }
  Map::iterator begin() { return timelines_.begin(); }
  Map::iterator end() { return timelines_.end(); }

  // The chat's whole timeline as the page replaces its view with (`reset`); none when the chat
  // has none.
  std::optional<events::Messages> shown(const Uuid& chat) const;
  // The event for `messages` of the timeline, changed in place or just joined.
  static events::Messages changed(const Uuid& chat, const Timeline& timeline,
                                  std::vector<core::Message> messages);

  // `timeline` takes the chat's place; answers the event that shows it whole.
  [[nodiscard]] events::Messages replace(const Uuid& chat, Timeline timeline);
  // A timeline kept from an earlier run: held as stale, so it is shown when its chat opens
  // and asked for again.
  void keep_stale(const Uuid& chat, Timeline timeline);
  // The chat's timeline, held empty first when there is none: for building one in place where
  // nothing is shown yet (tests, benchmarks).
  Timeline& hold(const Uuid& chat);

  // A new message joins the chat's timeline, replacing a held copy unless that has the higher
  // revision. None (and nothing changes) without a timeline or against a newer copy.
  [[nodiscard]] std::optional<events::Messages> put(const core::Message& message);
  // A changed copy replaces the held one unless that has the higher revision; a message not
  // held is not added. None when nothing changed.
  [[nodiscard]] std::optional<events::Messages> update(const core::Message& message);

  // What a page in `direction` starts from. Older without a timeline loads the newest page;
  // newer without one has nothing to go on.
  PagePlan plan_page(const Uuid& chat, PageDirection direction) const;
  // The page asked from `edge` in `direction` (its items with their deadlines filled) joins at
  // that end and answers the event that shows its items, in the order received. None (and
  // nothing changes) when that end has moved meanwhile: a window replaced (a newest page after
  // reconnecting, a jump) or a message joined there; the page would leave a gap or undo that.
  [[nodiscard]] std::optional<events::Messages> join(const Uuid& chat, PageDirection direction,
                                                     std::int64_t edge,
                                                     const core::MessagePage& page);

  const UuidSet& stale() const { return stale_; }
  void mark_stale(const Uuid& chat) { stale_.insert(chat); }
  // Every held timeline but the open chat's is stale now.
  void mark_all_stale();
  // Clears the chat's stale mark; true when it had one.
  bool take_stale(const Uuid& chat) { return stale_.erase(chat) > 0; }
  // The stale timelines go, but the open chat's, which keeps its mark.
  void drop_stale();

  const std::optional<Uuid>& open_chat() const { return open_chat_; }
  bool is_open(const Uuid& chat) const { return open_chat_ == chat; }
  void open(const Uuid& chat) { open_chat_ = chat; }
  void close() { open_chat_.reset(); }

  // Drops the chat's timeline and stale mark, and closes it when open.
  void forget(const Uuid& chat);

 private:
  Map timelines_;
  UuidSet stale_;
  std::optional<Uuid> open_chat_;
};

}  // namespace zelto::chat
