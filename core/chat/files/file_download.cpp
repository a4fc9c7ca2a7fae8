/*
 * Brings an attachment onto disk and answers its path. `files_download` first tries the decrypted
 * copy and the cache, then joins or starts a task through `memory->downloads` and waits for its
 * outcome. In that task `fetch_into` pushes the body into a `BodyQueue`, while
 * `download_into_cache` drains it into a partial file, checks it and gives it its final name. The
 * task removes its table entry before it tells the waiters, and on failure it removes the partial
 * file before the entry.
 */
#include "core/chat/files/file_download.hpp"

#include <charconv>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "base/ascii_case.hpp"
#include "base/hex.hpp"
#include "base/sha256.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/chat/files/encrypted_file_fetch.hpp"
#include "core/chat/files/part_file.hpp"
#include "core/net/http_answer_backlog.hpp"
#include "core/runtime/watch.hpp"
#include "core/session/authorized_call.hpp"
#include "core/session/session_end.hpp"
#include "core/store/account_paths.hpp"
#include "core/store/file_cache.hpp"
#include "core/store/file_cache_eviction.hpp"
#include "core/store/file_cache_tags.hpp"
#include "core/transfer/progress_throttle.hpp"
#include "core/transfer/transfer_requests.hpp"

namespace zelto::chat {
namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
namespace codes = core::codes;

constexpr std::string_view log_target = "zelto::chat::files";

// What a download task is started with.
struct DownloadJob {
  core::FileCache cache;
  // Its id names the files on disk, and its hash, when there is one, is held against the finished
  // download.
  core::Attachment record;
  Uuid account;
  // Taken from the attachment's record, not from the download's headers. The body has to come to
  // exactly this many bytes.
  std::uint64_t expected_size = 0;
};

// The body on its way from the HTTP client's strand, where it must not block, to the task that
// writes it on the blocking pool. The client's backlog bounds what waits here for the writer.
// The expected size bounds the whole: a stated length that differs is refused before the body is
// read, and a body without one is stopped once it grows past it.
class BodyQueue {
 public:
  explicit BodyQueue(std::uint64_t expected_size) : expected_size_(expected_size) {}

  // The callbacks hold a share of the queue, so it lives as long as the sink does, even if the
  // writer has already gone.
  core::HttpAnswerSink sink(const std::shared_ptr<BodyQueue>& self) {
    core::HttpAnswerSink sink;
    sink.head = [self](const core::HttpResponse& head) { return self->on_head(head); };
    sink.piece = [self](std::string_view piece) { return self->on_piece(piece); };
    sink.backlog = self->backlog_;
    return sink;
  }

  // The next bytes to write (possibly none) and whether the body has ended.
  std::pair<std::string, bool> take() {
    // Bytes and end flag are read under one lock. No bytes together with the flag set therefore
    // means that everything has been taken.
    std::lock_guard lock(mutex_);
    std::string bytes;
    // Swapping empties `pending_` without copying the bytes while the lock is held.
    bytes.swap(pending_);
    return {std::move(bytes), ended_};
  }
  // The writer has written that many of the bytes taken.
  void written(std::size_t bytes) { backlog_->written(bytes); }
  core::WatchReceiver<std::uint64_t> arrivals() const { return arrivals_.subscribe(); }

  // The transfer is over, whatever its outcome.
  void end() {
    {
      // The flag is set before the counter goes up, so a writer woken by the counter finds it.
      std::lock_guard lock(mutex_);
      ended_ = true;
    }
    // The number has no meaning of its own; its change is what wakes the writer.
    arrivals_.modify([](std::uint64_t& n) { ++n; });
  }
  // The writer failed: the transfer stops at its next piece, also when it waits for the writer.
  void stop(core::CoreError error) {
    {
      std::lock_guard lock(mutex_);
      // The first reason stays. If the body has already been stopped for its size, a later write
      // failure does not replace that.
      if (!stopped_) stopped_ = std::move(error);
    }
    backlog_->writer_gone();
  }

  std::optional<core::CoreError> stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
  }
  // None until the head has come, and also when it states no readable length.
  std::optional<std::uint64_t> total() const {
    std::lock_guard lock(mutex_);
    return total_;
  }

 private:
  bool on_head(const core::HttpResponse& head) {
    std::lock_guard lock(mutex_);
    // The length counts only if the whole header is a number: "120" gives 120, while "120x" or a
    // number too large for 64 bits leaves `total_` empty, as if no length had been stated.
    if (auto stated = head.header("content-length")) {
      std::uint64_t length = 0;
      const auto [end, ec] =
          std::from_chars(stated->data(), stated->data() + stated->size(), length);
      if (ec == std::errc() && end == stated->data() + stated->size()) total_ = length;
    }
    // With 1000 bytes expected and 900 stated, the body is refused here, before any of it is
    // queued.
    if (total_ && *total_ != expected_size_) {
      stopped_ = core::CoreError::api_local(codes::network_offline);
      return false;
    }
    return true;
  }

  bool on_piece(std::string_view piece) {
    {
      std::lock_guard lock(mutex_);
      // Once stopped, by either side, no further piece is counted or queued.
      if (stopped_) return false;
      received_ += piece.size();
      // Counted before it is queued: with 1000 expected and 990 received, a piece of 20 makes
      // 1010, and that piece is dropped whole.
      if (received_ > expected_size_) {
        stopped_ = core::CoreError::api_local(codes::network_offline);
        return false;
      }
      pending_.append(piece);
    }
    // Raised after the lock is released, so the writer it wakes does not have to wait for this
    // function to let go.
    arrivals_.modify([](std::uint64_t& n) { ++n; });
    return true;
  }

  const std::uint64_t expected_size_;
  const std::shared_ptr<core::HttpAnswerBacklog> backlog_ =
      std::make_shared<core::HttpAnswerBacklog>();
  // Guards the plain fields below, which the HTTP side and the writer both use. `arrivals_` is
  // raised outside it.
  mutable std::mutex mutex_;
  std::string pending_;
  // Bytes that have arrived, which can run ahead of the writer's own count of bytes written.
  std::uint64_t received_ = 0;
  std::optional<std::uint64_t> total_;
  // Why this side gave the transfer up. It is reported in preference to the transfer's own error.
  std::optional<core::CoreError> stopped_;
  bool ended_ = false;
  core::Watch<std::uint64_t> arrivals_{0};
};

// Runs as a task of its own, so it takes shares of the client, queue and token by value. The
// request uses views and references into them until it ends.
asio::awaitable<core::CoreResult<core::HttpResponse>> fetch_into(
    std::shared_ptr<CoreClient> client, std::shared_ptr<BodyQueue> queue,
    std::shared_ptr<const base::SecretString> token, Uuid id) {
  // The destructor ends the queue on every way out, an exception or a destroyed frame included.
  // Without that the writer could wait for bytes that will not come.
  struct EndOnExit {
    BodyQueue& queue;
    ~EndOnExit() { queue.end(); }
  } ending{*queue};
  auto fetching = core::transfer_download(client->session().api().transfer, token->view(), id,
                                          queue->sink(queue));
  co_return co_await std::move(fetching);
}

// A failed file request may end the session, as every authorised call does.
asio::awaitable<void> end_session_on(CoreClient& client, const core::CoreError& error,
                                     const base::SecretString& token) {
  bool revoked = false;
  // An error that does not end a session changes nothing here. Otherwise `revoked` has been filled
  // in by this call and is passed on.
  if (!core::session_ending_error(error, revoked)) co_return;
  auto ending = core::session_end(client.session(), token.view(), revoked);
  co_await std::move(ending);
}

// The download itself: the complete, checked file under the attachment's name, or the failure.
asio::awaitable<core::CoreResult<void>> download_into_cache(std::shared_ptr<CoreClient> client,
                                                            const DownloadJob& job,
                                                            const fs::path& part_path) {
  // `job` and `part_path` are references into the frame of `files_download_task`, which waits for
  // this coroutine and so keeps them alive.
  CoreClient& c = *client;
  const Uuid id = job.record.id;
  // Holds the error, so a set value means that the folder could not be made.
  std::optional<std::error_code> made;
  auto making = [&] {
    if (auto ensured = core::cache_ensure_dir(job.cache, job.account); !ensured) {
      made = ensured.error();
    }
  };
  co_await c.session().run_blocking(std::move(making));
  if (made) co_return core::fail(core::CoreError::api_local(codes::file_disk_full_or_locked));

  auto taking = core::session_token(c.session());
  std::optional<base::SecretString> token = co_await std::move(taking);
  if (!token) co_return core::fail(core::CoreError::wrong_state());
  // Shared by the request and by `end_session_on`, so that a session-ending answer is judged
  // against the very token it was given for.
  auto shared_token = std::make_shared<const base::SecretString>(std::move(*token));

  // The partial file is made before the request, so that no byte arrives with nowhere to go.
  std::optional<PartFile> part;
  auto creating = [&] {
    if (auto created = PartFile::create(part_path)) part.emplace(std::move(created).value());
  };
  co_await c.session().run_blocking(std::move(creating));
  if (!part) co_return core::fail(core::CoreError::api_local(codes::file_disk_full_or_locked));

  auto queue = std::make_shared<BodyQueue>(job.expected_size);
  // Subscribed before the fetch is started, so that its first piece cannot come before there is a
  // receiver.
  auto arrivals = queue->arrivals();
  // The fetch runs beside the loop below; the two meet only in the queue.
  core::ScopedTask<core::CoreResult<core::HttpResponse>> fetch(
      core::spawn_on(c.session().executor(), fetch_into(client, queue, shared_token, id)));

  base::Sha256Stream digest;
  core::ProgressThrottle throttle(c.session().clock());
  std::uint64_t received = 0;
  for (;;) {
    auto [bytes, ended] = queue->take();
    // Bytes are looked at before the end flag. If `take` gives 500 bytes and the flag together,
    // they are written first, and the next round finds nothing left and leaves the loop.
    if (bytes.empty()) {
      if (ended) break;
      co_await arrivals.changed();
      continue;
    }
    bool written = false;
    // Hash and file get the same chunk in the same job, and the next chunk waits for it, so the
    // digest covers the bytes in file order.
    auto writing = [&] {
      digest.update(crypto::label_bytes(bytes));
      written = part->write(bytes).ok();
    };
    co_await c.session().run_blocking(std::move(writing));
    if (!written) {
      // Tells the fetch to give up and records the disk error. The loop ends, but the fetch is
      // still joined below.
      queue->stop(core::CoreError::api_local(codes::file_disk_full_or_locked));
      break;
    }
    received += bytes.size();
    // Reported only after the write, so bytes still on their way to disk go on counting against
    // the backlog.
    queue->written(bytes.size());
    const std::optional<std::uint64_t> total = queue->total();
    // The argument is true for the last chunk: with a stated total of 1000, once 1000 bytes are
    // written. Without a stated length it stays false.
    if (throttle.due(total && received == *total)) {
      c.sink().notify_on_client_event(events::DownloadProgress{id, received, total});
    }
  }
  auto joining = fetch.join();
  auto joined = co_await std::move(joining);
  // Asked before the transfer's result: a transfer this side broke off may fail as well, and the
  // reason recorded here is the more exact one.
  if (auto stopped = queue->stopped()) co_return core::fail(std::move(*stopped));
  // The task ended without leaving a result, which is reported as a cancelled download.
  if (!joined) co_return core::fail(core::CoreError::api_local(codes::download_cancelled));
  core::CoreResult<core::HttpResponse> answer = std::move(*joined);
  if (!answer) {
    auto ending = end_session_on(c, answer.error(), *shared_token);
    co_await std::move(ending);
    co_return core::fail(std::move(answer).error());
  }
  const std::optional<std::uint64_t> total = queue->total();
  // Catches a body that ended early: with 1000 expected, no stated length and 600 bytes written,
  // the transfer may look complete but the file is not.
  if ((total && received != *total) || received != job.expected_size) {
    co_return core::fail(core::CoreError::api_local(codes::network_offline));
  }
  // The case of the hex digits does not matter, so "AB" matches "ab". A record without a hash is
  // checked by size alone.
  if (job.record.sha256 &&
      !base::ascii_iequals(base::hex_lower(digest.finish()), *job.record.sha256)) {
    co_return core::fail(core::CoreError::api_local(codes::file_corrupt));
  }
  // Only after the size and hash checks does the file get the name that waiters are given. Doing
  // this earlier would show them unchecked bytes.
  bool finished = false;
  auto finishing = [&] {
    finished = part->finish_into(core::cache_file_path(job.cache.root, job.account, id)).ok();
  };
  co_await c.session().run_blocking(std::move(finishing));
  if (!finished) co_return core::fail(core::CoreError::api_local(codes::file_disk_full_or_locked));
  co_return core::CoreResult<void>{};
}

// Owns its arguments by value, since it may outlive the call that started it. On both ways out
// `sender.set` comes last, after the entry has gone, so a waiter that tries again at once does not
// join this finished download.
asio::awaitable<void> files_download_task(std::shared_ptr<CoreClient> client,
                                          std::shared_ptr<FileMemory> memory, DownloadJob job,
                                          DownloadSender sender) {
  // Started under the table's mutex: the first step waits until the starter has let go of it.
  co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
  const Uuid id = job.record.id;
  const fs::path part_path = core::cache_part_path(job.cache.root, job.account, id);
  auto downloading = download_into_cache(client, job, part_path);
  core::CoreResult<void> outcome = co_await std::move(downloading);

  if (!outcome) {
    // Deleted before the entry goes: once it has gone a new download may make a new partial
    // file under the same name, which this deletion must not reach.
    auto removing = [&part_path] { part_file_remove(part_path); };
    co_await client->session().run_blocking(std::move(removing));
    memory->downloads.remove(id);
    core::log::info(log_target, "download failed", {{"code", core::err_code(outcome.error())}});
    sender.set(DownloadFailed{std::string(core::err_code(outcome.error()))});
    co_return;
  }
  // The file is in place by now, so a call that comes after this can find it in the cache instead
  // of joining the task.
  memory->downloads.remove(id);
  client->sink().notify_on_client_event(events::Cached{{id}, true});
  std::vector<Uuid> evicted;
  // `keep` is filled here, before the job goes to the pool: the ids still downloading are handed
  // to the eviction along with the new file's id.
  auto evicting = [&, keep = memory->downloads.ids()] {
    evicted = core::cache_evict(job.cache, job.account, id, keep);
  };
  co_await client->session().run_blocking(std::move(evicting));
  // Sent only when something was removed. It names files that are no longer cached, the opposite
  // of the event above.
  if (!evicted.empty())
    client->sink().notify_on_client_event(events::Cached{std::move(evicted), false});
  sender.set(DownloadDone{});
}

// None means that the file may be fetched. The two unfinished states share one code, because for
// the caller both mean that it is not ready yet.
std::optional<core::CoreError> status_refusal(core::AttachmentStatus status) {
  switch (status) {
    case core::AttachmentStatus::ready:
      return std::nullopt;
    case core::AttachmentStatus::uploading:
    case core::AttachmentStatus::scanning:
      return core::CoreError::api_local(codes::file_not_ready);
    case core::AttachmentStatus::infected:
      return core::CoreError::api_local(codes::file_blocked);
    case core::AttachmentStatus::rejected:
      return core::CoreError::api_local(codes::file_rejected);
    case core::AttachmentStatus::deleted:
      return core::CoreError::api_local(codes::file_not_found);
  }
  // Reached for a value outside the named ones, which an enum can hold; it is treated as not
  // found.
  return core::CoreError::api_local(codes::file_not_found);
}

// A message can carry an attachment in its single field or in its list, so both are searched.
bool holds_attachment(const core::Message& message, const Uuid& id) {
  if (message.attachment && message.attachment->id == id) return true;
  for (const auto& a : message.attachments) {
    if (a.id == id) return true;
  }
  return false;
}

// The chat holding the attachment, as far as the chat state has loaded it.
std::optional<Uuid> chat_of_attachment(const ChatState& s, const Uuid& id) {
  // Goes through timelines, pins and the open thread, and the first match wins. The scan runs
  // inside the caller's `with` callback and visits every loaded message when nothing matches.
  for (const auto& [chat, timeline] : s.timelines) {
    for (const auto& [seq, message] : timeline.messages) {
      if (holds_attachment(message, id)) return chat;
    }
  }
  for (const auto& [chat, pins] : s.history.pins) {
    for (const auto& message : pins) {
      if (holds_attachment(message, id)) return chat;
    }
  }
  if (s.threads.open_thread) {
    const auto& thread = *s.threads.open_thread;
    // The root names the chat for the whole thread, so a match in a reply is answered with the
    // root's chat too.
    if (holds_attachment(thread.root, id)) return thread.root.conversation_id;
    for (const auto& [seq, reply] : thread.replies) {
      if (holds_attachment(reply, id)) return thread.root.conversation_id;
    }
  }
  // The last resort, for an attachment whose message is not in the loaded state: a chat noted for
  // it by id.
  if (auto it = s.history.attachment_chats.find(id); it != s.history.attachment_chats.end())
    return it->second;
  return std::nullopt;
}

// The references belong to the frame of `files_download`, which waits for this coroutine. The path
// is worked out again here, because the outcome carries none.
asio::awaitable<core::CoreResult<fs::path>> wait_for(DownloadReceiver receiver,
                                                     const core::FileCache& cache,
                                                     const Uuid& account, const Uuid& id) {
  for (;;) {
    // The present value is looked at before any waiting, so an outcome set before this call is not
    // missed. Marking it as seen makes `changed` wait for a newer one.
    const auto outcome = receiver.borrow_and_mark_seen();
    if (std::holds_alternative<DownloadDone>(*outcome)) {
      co_return core::cache_file_path(cache.root, account, id);
    }
    if (const auto* failed = std::get_if<DownloadFailed>(outcome.get())) {
      // Only the code travels from the task to the waiters, so each builds its own error from it.
      co_return core::fail(core::CoreError::api_local(failed->code));
    }
    // No further change will come and no outcome was set, so waiting on would have no end.
    if (!co_await receiver.changed())
      co_return core::fail(core::CoreError::api_local(codes::download_cancelled));
  }
}

}  // namespace

asio::awaitable<std::optional<Uuid>> files_cache_account(CoreClient& client) {
  const auto restored = client.chat().with([](ChatState& s) { return s.me_id; });
  if (restored) co_return restored;
  auto me = co_await core::session_current_me(client.session());
  if (!me) co_return std::nullopt;
  co_return me->id;
}

asio::awaitable<core::CoreResult<fs::path>> files_download(CoreClient& client,
                                                           std::shared_ptr<FileMemory> memory,
                                                           Uuid attachment_id) {
  auto asking = e2e_chat_file_fetch(client, attachment_id);
  EncryptedFileFetch encrypted = co_await std::move(asking);
  if (auto* error = std::get_if<core::CoreError>(&encrypted))
    co_return core::fail(std::move(*error));
  // Served before the cache settings are read, so an encrypted chat's file needs no configured
  // cache.
  if (auto* copy = std::get_if<fs::path>(&encrypted)) {
    client.sink().notify_on_client_event(events::Cached{{attachment_id}, true});
    co_return std::move(*copy);
  }

  std::optional<core::FileCache> cache = core::file_cache_from_config(client.config());
  if (!cache) co_return core::fail(core::CoreError::api_local(codes::file_no_cache));
  auto finding = files_cache_account(client);
  const std::optional<Uuid> account = co_await std::move(finding);
  if (!account) co_return core::fail(core::CoreError::wrong_state());

  // The record is fetched even when the file may already be cached: its status decides whether the
  // file may be handed out, and its size is needed for the lookup.
  auto reading = core::chat_authorized_call<core::Attachment>(
      client.session(), "GET", "v1/attachments/" + attachment_id.to_string());
  core::CoreResult<core::Attachment> record = co_await std::move(reading);
  if (!record) co_return core::fail(std::move(record).error());
  // Comes before the cache lookup, so a file since marked infected or deleted is not answered from
  // an older cached copy.
  if (auto refused = status_refusal(record->status)) co_return core::fail(std::move(*refused));
  // The record's size is signed. Without the test, -1 would turn into the largest 64-bit number;
  // here it becomes 0.
  const std::uint64_t expected_size =
      record->size_bytes > 0 ? static_cast<std::uint64_t>(record->size_bytes) : 0;

  // Worked out before the pool job, which then needs only the id and not the chat state.
  const auto chat =
      client.chat().with([&](ChatState& s) { return chat_of_attachment(s, attachment_id); });
  std::optional<fs::path> found;
  auto looking = [&] {
    // The tag needs the account's folder, which the first download would make only later.
    if (chat && core::cache_ensure_dir(*cache, *account).ok()) {
      core::cache_write_chat_tag(*cache, *account, attachment_id, *chat);
    }
    // The expected size goes into the lookup along with the names, and the search runs on the pool
    // because it works on files.
    found = core::cache_lookup(*cache, *account, attachment_id, expected_size);
  };
  co_await client.session().run_blocking(std::move(looking));
  if (found) {
    client.sink().notify_on_client_event(events::Cached{{attachment_id}, true});
    co_return std::move(*found);
  }

  // The task needs a share of the client, which the plain reference cannot give. If none is to be
  // had, `start` answers nothing.
  auto owner = client.weak_self().lock();
  DownloadJob job{*cache, std::move(record).value(), *account, expected_size};
  // Used only when there is no download to join, so it must do no more than spawn: it runs while
  // the table is locked.
  auto start = [&](DownloadSender sender) -> std::optional<core::TaskHandle<void>> {
    if (!owner) return std::nullopt;
    return core::spawn_on(client.session().executor(),
                          files_download_task(owner, memory, job, std::move(sender)));
  };
  std::optional<DownloadReceiver> receiver = memory->downloads.join_or_start(attachment_id, start);
  // No receiver means that no task was joined or started, as when the client is already going
  // away.
  if (!receiver) co_return core::fail(core::CoreError::wrong_state());
  auto waiting = wait_for(std::move(*receiver), *cache, *account, attachment_id);
  co_return co_await std::move(waiting);
}

// Goes by the attachment, not by the caller: everyone who joined the same download is affected.
void files_cancel_download(FileMemory& memory, const Uuid& attachment_id) {
  memory.downloads.cancel(attachment_id);
}

}  // namespace zelto::chat
