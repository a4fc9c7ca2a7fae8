/*
 * Copies just-sent files into the account's cache and then trims that cache. Both disk steps run
 * as blocking jobs that the coroutine awaits one after the other, and each hands its result back
 * through a local vector. The page hears of the kept copies before the trimming starts, and of
 * evicted files only if there were some.
 */
#include "core/chat/files/send_kept_copies.hpp"

#include <functional>
#include <optional>
#include <utility>

#include "base/random.hpp"
#include "core/base/log.hpp"
#include "core/chat/client/client_event.hpp"
#include "core/chat/files/file_download.hpp"
#include "core/session/account_session.hpp"
#include "core/store/account_paths.hpp"
#include "core/store/file_cache.hpp"
#include "core/store/file_cache_eviction.hpp"
#include "core/store/file_cache_tags.hpp"
#include "core/transfer/source_file_ops.hpp"

namespace zelto::chat {
namespace {

constexpr std::string_view log_target = "zelto::chat::files";

// Blocks: the copies and their tags, answering the attachments kept.
std::vector<Uuid> keep_copies(const core::FileCache& cache, const Uuid& user,
                              const Uuid& conversation_id, const std::vector<SentSource>& sent) {
  // Without the directory no copy is tried, and the empty answer makes the caller stop before any
  // event or trimming.
  if (!core::cache_ensure_dir(cache, user)) return {};
  base::SystemRandom random;
  std::vector<Uuid> kept;
  for (const SentSource& file : sent) {
    const auto target = core::cache_file_path(cache.root, user, file.attachment_id);
    if (auto copied = core::transfer_keep_copy(file.source, target, random); !copied) {
      core::log::warn(log_target, "a sent file was not kept; it downloads when opened",
                      {{"code", core::err_code(copied.error())}});
      continue;
    }
    // Tagged only once the copy is in place, so a failed copy gets no tag from here.
    core::cache_write_chat_tag(cache, user, file.attachment_id, conversation_id);
    kept.push_back(file.attachment_id);
  }
  return kept;
}

}  // namespace

boost::asio::awaitable<void> files_keep_sent(CoreClient& client, Uuid conversation_id,
                                             std::vector<SentSource> sent) {
  const std::optional<core::FileCache> cache = core::file_cache_from_config(client.config());
  if (!cache) co_return;
  auto naming = files_cache_account(client);
  const std::optional<Uuid> user = co_await std::move(naming);
  if (!user) co_return;

  std::vector<Uuid> kept;
  // The job works on this coroutine's locals by reference, so they must stay in place until the
  // await below has finished.
  std::function<void()> copying = [&] { kept = keep_copies(*cache, *user, conversation_id, sent); };
  co_await client.session().run_blocking(std::move(copying));
  if (kept.empty()) co_return;
  // The ids are copied into the event, not moved, because the trimming below still reads the last
  // of them.
  chat_emit_client_event(client, events::Cached{kept, true});

  // The partial files of running downloads are spared.
  std::vector<Uuid> evicted;
  // The list of running downloads is taken here, when the job is built, and not on the blocking
  // pool. The early return above guarantees that kept.back() has an element to name.
  std::function<void()> trimming = [&, spared = client.ports().files->running_downloads()] {
    evicted = core::cache_evict(*cache, *user, kept.back(), spared);
  };
  co_await client.session().run_blocking(std::move(trimming));
  if (!evicted.empty()) chat_emit_client_event(client, events::Cached{std::move(evicted), false});
}

}  // namespace zelto::chat
