/*
 * Runs a message search in a fixed order: local history, then the encryption check when the query
 * names a chat, then perhaps the server, then the merge and the edit deadlines. Local matches come
 * first because they decide whether an unreachable server counts as an error. The helpers borrow
 * the client and the query, so both must outlive the awaits; the query does, as a by-value
 * parameter in the frame of chat_search_messages. The deadlines are filled in after the merge so
 * that added messages are covered too.
 */
#include "core/chat/search/message_search.hpp"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/chat/client/message_editable.hpp"
#include "core/chat/encryption/chat_encryption.hpp"
#include "core/chat/search/local_search.hpp"
#include "core/chat/search/search_results_build.hpp"
#include "core/json/json_writer.hpp"
#include "core/net/form_urlencoded.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

constexpr std::string_view log_target = "chat::search";

// Gives the same empty list for a links search, a missing store, no open account and a failed
// search, so the caller cannot tell these from a search that matched nothing.
asio::awaitable<std::vector<core::Message>> local_matches(CoreClient& client,
                                                          const core::SearchQuery& query) {
  if (query.kind == core::SharedKind::links) co_return std::vector<core::Message>{};
  core::AccountSession& session = client.session();
  core::AccountFiles* files = session.store();
  if (files == nullptr) co_return std::vector<core::Message>{};
  auto opening = core::session_open_account(session);
  const std::optional<core::OpenAccount> account = co_await std::move(opening);
  if (!account) co_return std::vector<core::Message>{};

  // The job returns nothing and fills this slot by reference. It also borrows the account's key
  // and the query, which stay alive in suspended frames while it runs. The check after
  // run_blocking dereferences the slot untested, so the job must have run by then.
  std::optional<core::StoreResult<std::vector<core::Message>>> outcome;
  auto job = [&] {
    outcome.emplace(search_local_history(
        *files, core::HistoryOwner{account->user, account->key.view()}, query));
  };
  co_await session.run_blocking(std::move(job));
  if (!*outcome) {
    core::log::warn(log_target, "local search", {{"error", outcome->error().text}});
    co_return std::vector<core::Message>{};
  }
  co_return std::move(*outcome).value();
}

// An error with any other code fails the whole search, even when local matches are at hand.
bool is_unreachable(const core::CoreError& error) {
  const std::string_view code = core::err_code(error);
  return code == core::codes::network_offline || code == core::codes::network_timeout;
}

asio::awaitable<core::CoreResult<core::MessageSearchResults>> server_search(
    CoreClient& client, const core::SearchQuery& query) {
  const std::string path =
      "v1/search/messages?" + core::form_urlencode(core::api_search_query(query));
  co_return co_await core::chat_authorized_call<core::MessageSearchResults>(client.session(), "GET",
                                                                            path);
}

void fill_editable_until(CoreClient& client, core::MessageSearchResults& results) {
  struct Editing {
    std::optional<Uuid> me;
    std::optional<std::int64_t> window;
  };
  // Both values are copied out in one visit to the chat state, so the loop works on a matching
  // pair without going back to the state for each message.
  const Editing editing = client.chat().with([](const ChatState& state) {
    return Editing{state.me_id, state.edit_window_seconds};
  });
  for (core::Message& item : results.items) {
    item = message_fill_editable_until(std::move(item), editing.me, editing.window);
  }
}

}  // namespace

asio::awaitable<core::CoreResult<core::MessageSearchResults>> chat_search_messages(
    CoreClient& client, core::SearchQuery query) {
  auto searching = local_matches(client, query);
  std::vector<core::Message> local = co_await std::move(searching);

  core::MessageSearchResults results;
  bool ask_server = true;
  if (query.conversation_id) {
    auto knowing = chat_known_encrypted(client, *query.conversation_id);
    core::CoreResult<bool> encrypted = co_await std::move(knowing);
    if (!encrypted) co_return core::fail(std::move(encrypted).error());
    ask_server = !*encrypted;
  }
  if (ask_server) {
    auto asking = server_search(client, query);
    core::CoreResult<core::MessageSearchResults> answer = co_await std::move(asking);
    if (answer) {
      results = std::move(answer).value();
    } else if (is_unreachable(answer.error()) && !local.empty()) {
      // The results are still default-built here, and the merge below starts from that. Without
      // local matches the error is returned instead, since an empty page would read as nothing
      // found.
      core::log::info(log_target, "server search unavailable; local results only",
                      {{"code", std::string(core::err_code(answer.error()))}});
    } else {
      co_return core::fail(std::move(answer).error());
    }
  }
  search_results_build(results, std::move(local), query);
  fill_editable_until(client, results);
  co_return results;
}

std::string message_search_answer_json(const core::MessageSearchResults& results) {
  core::json::Writer writer;
  core::write_json(writer, results);
  return writer.take();
}

}  // namespace zelto::chat
