/*
 * Answers end-to-end calls when no engine does the work. Calls that have no result to report log
 * at debug level and finish, calls that return a CoreResult fail with the e2e_unavailable code,
 * and the remaining queries give an empty, false or zero answer. No body here touches the client
 * or keeps its arguments.
 */
#include "core/chat/client/e2e_port.hpp"

#include <string_view>

#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"

namespace zelto::chat {
namespace {

constexpr std::string_view log_target = "e2e";

// `call` goes out as a log field, so the message text stays the same for every skipped call.
void log_skipped(std::string_view call) {
  core::log::debug(log_target, "no end-to-end engine: nothing done", {{"call", call}});
}

}  // namespace

// An Asio awaitable starts only when awaited, so the log line appears then and not when sync() is
// called. The co_return is also what makes this body a coroutine.
boost::asio::awaitable<void> NoE2e::sync(CoreClient&) {
  log_skipped("sync");
  co_return;
}
boost::asio::awaitable<void> NoE2e::top_up_key_packages(CoreClient&) {
  log_skipped("top_up_key_packages");
  co_return;
}
boost::asio::awaitable<void> NoE2e::put_chats_in_order(CoreClient&) {
  log_skipped("put_chats_in_order");
  co_return;
}
// Not a coroutine: it logs at once, and the shared_ptr it was handed is released when the call
// ends.
void NoE2e::members_changed(std::shared_ptr<CoreClient>, Uuid, bool) {
  log_skipped("members_changed");
}
boost::asio::awaitable<core::CoreResult<void>> NoE2e::encrypt_new_group(CoreClient&, Uuid) {
  // Fails instead of quietly succeeding, so a caller cannot take the group for encrypted.
  co_return core::fail(core::err_from_code(core::codes::e2e_unavailable));
}
boost::asio::awaitable<std::optional<Uuid>> NoE2e::this_device(CoreClient&) {
  co_return std::nullopt;
}
// Empty is a third answer beside true and false: whether the sequence number was seen is not
// known.
std::optional<bool> NoE2e::seq_seen(CoreClient&, const Uuid&, std::int64_t) { return std::nullopt; }
boost::asio::awaitable<void> NoE2e::retry_files(CoreClient&, Uuid) {
  log_skipped("retry_files");
  co_return;
}
boost::asio::awaitable<core::CoreResult<void>> NoE2e::send_change(CoreClient&, Uuid, Uuid,
                                                                  E2eChange) {
  co_return core::fail(core::err_from_code(core::codes::e2e_unavailable));
}
boost::asio::awaitable<void> NoE2e::show_journaled(CoreClient&) {
  log_skipped("show_journaled");
  co_return;
}
boost::asio::awaitable<core::CoreResult<void>> NoE2e::drop_journaled(CoreClient&, Uuid) {
  // An error, unlike show_journaled, because success would tell the caller that the entry is gone.
  co_return core::fail(core::err_from_code(core::codes::e2e_unavailable));
}

// Encrypted files.
boost::asio::awaitable<core::CoreResult<void>> NoE2e::send_files(CoreClient&, Uuid, Uuid,
                                                                 std::string, SendOptions,
                                                                 std::vector<core::CheckedFile>) {
  co_return core::fail(core::err_from_code(core::codes::e2e_unavailable));
}
boost::asio::awaitable<core::CoreResult<std::filesystem::path>> NoE2e::fetch_file(CoreClient&, Uuid,
                                                                                  std::size_t) {
  co_return core::fail(core::err_from_code(core::codes::e2e_unavailable));
}

// From here on the bodies belong to E2ePort itself and not to NoE2e, and follow the same pattern
// of answers.
void E2ePort::send_link_preview(CoreClient&, const OutboxEntry&, Uuid) {
  log_skipped("send_link_preview");
}

bool E2ePort::known_encrypted(const Uuid&) { return false; }
std::uint64_t E2ePort::history_stores() const { return 0; }
boost::asio::awaitable<core::CoreResult<void>> E2ePort::start_encryption(CoreClient&, Uuid) {
  co_return core::fail(core::err_from_code(core::codes::e2e_unavailable));
}
boost::asio::awaitable<core::CoreResult<std::optional<core::Message>>> E2ePort::send_message(
    CoreClient&, E2eText) {
  // The failure sits in the outer CoreResult. An empty optional inside a success is a different
  // outcome, so callers have to check the result before looking at the message; the same holds for
  // call_keys.
  co_return core::fail(core::err_from_code(core::codes::e2e_unavailable));
}
boost::asio::awaitable<core::CoreResult<std::optional<OwnCallKeys>>> E2ePort::call_keys(CoreClient&,
                                                                                        Uuid,
                                                                                        Uuid) {
  co_return core::fail(core::err_from_code(core::codes::e2e_unavailable));
}

}  // namespace zelto::chat
