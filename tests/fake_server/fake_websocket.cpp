/*
 * Hands WebSocket traffic between test threads and the server thread through one mutex-guarded
 * state and one condition variable. The handle's methods forward to the shared Impl: writes leave
 * through the attached sender, while incoming messages go both into a queue that waits consume and
 * into a log that keeps them. The end of the connection closes that state once, wakes the waiters
 * and cuts off further writes.
 */
#include "tests/fake_server/fake_websocket_impl.hpp"

namespace zelto::fake {

// Without a sender, before attach or after finish, the write is dropped silently. The sender runs
// with the mutex held, and std::mutex is not recursive, so it must not call back into this object.
void FakeWebSocket::Impl::send(WsOutgoing outgoing) {
  // Posting under the lock keeps a send from racing the session's end.
  std::lock_guard lock(mutex_);
  if (sender_) sender_(std::move(outgoing));
}

std::optional<FakeFrame> FakeWebSocket::Impl::wait_frame(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The end of the connection also ends the wait, but the result depends on the queue alone. With
  // two frames queued before the close, two calls return them at once and a third returns nothing
  // without using up its timeout.
  changed_.wait_for(lock, timeout, [&] { return !queue_.empty() || !open_; });
  if (queue_.empty()) return std::nullopt;
  FakeFrame frame = std::move(queue_.front());
  queue_.pop_front();
  return frame;
}

std::vector<FakeFrame> FakeWebSocket::Impl::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::size_t FakeWebSocket::Impl::pings() const {
  std::lock_guard lock(mutex_);
  return pings_;
}

std::size_t FakeWebSocket::Impl::pongs() const {
  std::lock_guard lock(mutex_);
  return pongs_;
}

bool FakeWebSocket::Impl::wait_pongs(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The count is the total since the connection began, not since this call. The predicate also
  // turns true on close, so the count is tested again: waiting for 2 with 1 pong received returns
  // false as soon as the connection ends.
  return changed_.wait_for(lock, timeout, [&] { return pongs_ >= count || !open_; }) &&
         pongs_ >= count;
}

bool FakeWebSocket::Impl::is_open() const {
  std::lock_guard lock(mutex_);
  return open_;
}

bool FakeWebSocket::Impl::wait_closed(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return !open_; });
}

std::optional<FakeCloseFrame> FakeWebSocket::Impl::client_close() const {
  std::lock_guard lock(mutex_);
  return client_close_;
}

void FakeWebSocket::Impl::set_on_message(
    std::function<void(FakeWebSocket&, const FakeFrame&)> callback) {
  std::lock_guard lock(mutex_);
  on_message_ = std::move(callback);
}

// Must be set before the connection ends, because finish takes the callback only once.
void FakeWebSocket::Impl::set_on_closed(std::function<void(FakeWebSocket&)> callback) {
  std::lock_guard lock(mutex_);
  on_closed_ = std::move(callback);
}

void FakeWebSocket::Impl::attach(std::function<void(WsOutgoing)> sender) {
  std::lock_guard lock(mutex_);
  sender_ = std::move(sender);
}

void FakeWebSocket::Impl::deliver(FakeWebSocket& handle, FakeFrame frame) {
  std::function<void(FakeWebSocket&, const FakeFrame&)> callback;
  {
    std::lock_guard lock(mutex_);
    received_.push_back(frame);
    queue_.push_back(frame);
    // The callback is copied under the lock and called after it is released, so it can send or
    // query through the handle without deadlocking. Waiters are notified first, so a test may take
    // the frame before the callback has returned.
    callback = on_message_;
  }
  changed_.notify_all();
  if (callback) callback(handle, frame);
}

void FakeWebSocket::Impl::count_control(bool ping) {
  {
    std::lock_guard lock(mutex_);
    ++(ping ? pings_ : pongs_);
  }
  changed_.notify_all();
}

void FakeWebSocket::Impl::finish(FakeWebSocket& handle, std::optional<FakeCloseFrame> close) {
  std::function<void(FakeWebSocket&)> callback;
  {
    std::lock_guard lock(mutex_);
    // Only the first call counts: later ones neither replace the recorded close frame nor run the
    // callback again.
    if (!open_) return;
    open_ = false;
    sender_ = nullptr;
    client_close_ = std::move(close);
    callback = std::move(on_closed_);
    on_message_ = nullptr;
  }
  changed_.notify_all();
  if (callback) callback(handle);
}

FakeWebSocket::FakeWebSocket(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
FakeWebSocket::~FakeWebSocket() = default;

const CapturedRequest& FakeWebSocket::handshake() const { return impl_->handshake(); }

void FakeWebSocket::send_text(std::string text) {
  impl_->send({WsOutgoing::Kind::text, std::move(text)});
}
void FakeWebSocket::send_binary(std::string data) {
  impl_->send({WsOutgoing::Kind::binary, std::move(data)});
}
void FakeWebSocket::send_ping(std::string payload) {
  impl_->send({WsOutgoing::Kind::ping, std::move(payload)});
}
void FakeWebSocket::send_close(std::uint16_t code, std::string reason) {
  impl_->send({WsOutgoing::Kind::close, std::move(reason), code});
}
void FakeWebSocket::send_raw(std::string bytes) {
  impl_->send({WsOutgoing::Kind::raw, std::move(bytes)});
}
void FakeWebSocket::drop() { impl_->send({WsOutgoing::Kind::drop, {}}); }

std::optional<FakeFrame> FakeWebSocket::wait_frame(std::chrono::milliseconds timeout) {
  return impl_->wait_frame(timeout);
}
std::optional<std::string> FakeWebSocket::wait_text(std::chrono::milliseconds timeout) {
  // The binary flag is lost here, so a binary message is returned just like a text one.
  auto frame = impl_->wait_frame(timeout);
  if (!frame) return std::nullopt;
  return std::move(frame->data);
}
std::vector<FakeFrame> FakeWebSocket::received() const { return impl_->received(); }
std::size_t FakeWebSocket::pings_received() const { return impl_->pings(); }
std::size_t FakeWebSocket::pongs_received() const { return impl_->pongs(); }
bool FakeWebSocket::wait_pongs(std::size_t count, std::chrono::milliseconds timeout) {
  return impl_->wait_pongs(count, timeout);
}
bool FakeWebSocket::is_open() const { return impl_->is_open(); }
bool FakeWebSocket::wait_closed(std::chrono::milliseconds timeout) {
  return impl_->wait_closed(timeout);
}
std::optional<FakeCloseFrame> FakeWebSocket::client_close() const { return impl_->client_close(); }
void FakeWebSocket::on_message(std::function<void(FakeWebSocket&, const FakeFrame&)> callback) {
  impl_->set_on_message(std::move(callback));
}
void FakeWebSocket::on_closed(std::function<void(FakeWebSocket&)> callback) {
  impl_->set_on_closed(std::move(callback));
}

}  // namespace zelto::fake
