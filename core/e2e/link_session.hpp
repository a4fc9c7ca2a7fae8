#pragma once
// One device link in progress on this device, kept between the page's short step commands: the
// record of each role a device can play, the phase a step answers, the queue of sealed frames
// with its posting rule, the progress the page shows, and the two timers of a history move (the
// inbox hold and the silence after which a move counts as partial).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "base/secret.hpp"
#include "base/wiping_allocator.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/formats/link_channel.hpp"
#include "chat-e2e/formats/link_handshake.hpp"
#include "chat-e2e/formats/link_keys.hpp"
#include "core/api/api_client.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/runtime/async_mutex.hpp"
#include "core/runtime/clock.hpp"

namespace zelto::e2e {

// How long the inbox pass keeps away after a new device's last step that holds the key.
constexpr std::chrono::seconds link_hold_for{60};
// A history move that took no frame for longer than this counts as partial.
constexpr std::chrono::seconds link_silence_limit{180};

// The answer of every step command. The steps never answer `joining` or `joined`: they answer
// `moving` in their place.
enum class LinkPhase : std::uint8_t {
  waiting,
  confirmed,
  joining,
  joined,
  moving,
  done,
  partial,
  wrong_code,
  ended,
};

// "waiting", "confirmed", …, "ended": the text the page reads.
std::string_view link_phase_name(LinkPhase phase);

// Sealed frames not yet posted, oldest first.
using LinkFrameQueue = std::deque<crypto::Bytes>;

// This device is the new device of the link.
struct NewLinkSession {
  // From the start until the first frame after it has been taken as the answer.
  std::optional<chat_e2e::LinkHandshake> handshake;
  LinkFrameQueue outgoing;
  // Once the answer was accepted and the confirmation posted.
  std::optional<chat_e2e::LinkChannel> channel;
  // Reset whenever a frame is taken and when the join notice is queued.
  core::Clock::steady_time last_progress_at{};
  core::Uuid link_id;
  core::Uuid user_id;
  core::Uuid device_id;           // this device
  std::uint64_t moved_done = 0;   // history items stored so far
  std::uint64_t moved_total = 0;  // the largest page total the old device announced
  // The blob of the last frame taken: a next frame with the same bytes is skipped.
  std::optional<crypto::Bytes> last_blob;
  std::int64_t after_seq = 0;  // the relay seq of the last frame seen
  // The account key came, was checked and stored, and this device is registered.
  bool has_key = false;
  // The join notice was sent; history pages are expected.
  bool moving = false;
};

enum class OldLinkStage : std::uint8_t {
  awaiting_frames,  // the handshake, the confirmation, the join record and notice
  awaiting_joins,   // the new device is waited for in the joined chats
  sending,          // history pages go out
  end_queued,       // the end frame is sealed and queued
};

// A row of the local encrypted history read for sending and not yet put into a page. Its body
// and search key are clear text of messages: wiped when dropped.
struct LinkUnsentRow {
  std::string id;
  std::string conversation_id;
  std::int64_t seq = 0;
  std::string sender;
  std::int64_t created_at_ms = 0;
  std::optional<crypto::SecretBytes> body;  // none: the column is NULL
  bool deleted = false;
  std::int64_t changed_seq = 0;
  base::WipingString search_key;
};

// This device approves a link for a new device.
struct OldLinkSession {
  // The `n` of the last history row read; none: the next read starts from the top.
  std::optional<std::int64_t> history_cursor;
  LinkFrameQueue outgoing;
  std::deque<LinkUnsentRow> unsent_rows;  // newest first
  // Once the confirmation was checked and the account key frame posted.
  std::optional<chat_e2e::LinkChannel> channel;
  core::Clock::steady_time last_progress_at{};
  OldLinkStage stage = OldLinkStage::awaiting_frames;
  // In `awaiting_joins`: when the new device said it had joined; the wait for it counts from it.
  core::Clock::steady_time joined_at{};
  core::Uuid link_id;
  core::Uuid new_device_id;
  core::Uuid user_id;
  std::uint64_t moved_done = 0;   // rows put into pages (saturating)
  std::uint64_t moved_total = 0;  // local history messages when sending began
  // The chats named by the new device's last join record.
  std::vector<core::Uuid> joined_chats;
  // The code made here for a waiting phone, until the phone's start is answered.
  std::optional<base::SecretString> code;
  // From the answer, until the confirmation is checked. Wiped when dropped.
  std::optional<chat_e2e::LinkKeys> keys;
  std::optional<crypto::Bytes> last_blob;
  std::int64_t after_seq = 0;
  // A read returned fewer rows than asked: no more reads.
  bool history_read = false;
};

// One link of one role. The lock is held for a whole step, across its server requests; the
// engine lock is taken inside it, never the other way round.
template <class Session>
class LinkSlot {
 public:
  class [[nodiscard]] Held {
   public:
    std::optional<Session>& session() const { return slot_->session_; }

   private:
    friend class LinkSlot;
    Held(LinkSlot* slot, core::AsyncMutex::Guard guard) : slot_(slot), guard_(std::move(guard)) {}

    LinkSlot* slot_;
    core::AsyncMutex::Guard guard_;
  };

  explicit LinkSlot(boost::asio::any_io_executor executor) : mutex_(std::move(executor)) {}
  LinkSlot(const LinkSlot&) = delete;
  LinkSlot& operator=(const LinkSlot&) = delete;

  // Waits for the slot in FIFO order. A sign-out that found it held has its session dropped
  // here, before the next holder sees it.
  boost::asio::awaitable<Held> lock() {
    auto guard = co_await mutex_.lock();
    if (forget_requested_.exchange(false)) session_.reset();
    co_return Held(this, std::move(guard));
  }

  // The sign-out's share: drops the session now when the slot is free, else has the next
  // holder drop it. Never waits.
  void forget() {
    // Asked for first: a holder that takes the slot between a failed try and the flag drops it.
    forget_requested_ = true;
    if (auto free = mutex_.try_lock()) {
      session_.reset();
      forget_requested_ = false;
    }
  }

 private:
  core::AsyncMutex mutex_;
  std::atomic<bool> forget_requested_{false};
  std::optional<Session> session_;
};

// The history move's counts as the page sees them.
struct LinkProgress {
  std::uint64_t done = 0;
  std::uint64_t total = 0;
};

// Posts the queued frames oldest first, each removed once posted. A busy relay
// ("e2e.link_busy") stops the posting, its frame still at the front, as does any other failure,
// which is answered. True when this call posted at least one frame.
boost::asio::awaitable<core::CoreResult<bool>> e2e_link_post_queued(const core::ApiClient& api,
                                                                    std::string_view token,
                                                                    core::Uuid link_id,
                                                                    LinkFrameQueue& outgoing);

// `partial` once more than the silence limit has passed since `last_progress_at` (a clock that
// reads earlier counts as no time), logging "the history stopped coming"; `moving` otherwise.
LinkPhase link_silence_phase(const core::Clock& clock, core::Clock::steady_time last_progress_at);

}  // namespace zelto::e2e
