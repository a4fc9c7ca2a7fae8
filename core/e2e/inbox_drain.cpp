/*
 * Turns the decrypted rows behind one inbox page into history entries and returns which messages
 * changed. rows_of_page gathers the rows and sorts them by id, drain_message takes one message row
 * through the sender check, group binding, decoding, policy and storing, and delete_rows removes
 * the finished rows at the end. A success from drain_message, even after a refusal, marks its row
 * as finished; an error leaves the loop before the delete step, so the rows are there for the next
 * drain.
 */
#include "core/e2e/inbox_drain.hpp"

#include <algorithm>
#include <chrono>
#include <optional>

#include "base/overloaded.hpp"
#include "base/sqlite_transaction.hpp"
#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/device_identity.hpp"
#include "chat-e2e/formats/payload_codec.hpp"
#include "core/base/log.hpp"
#include "core/base/rfc3339.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/group_chat_lookup.hpp"
#include "core/e2e/key_service_reply.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";

struct InboxRow {
  std::int64_t id = 0;
  std::string item_id;
  crypto::Bytes group_id;
  std::string kind;
  std::optional<std::string> sender;
  crypto::SecretBytes body;  // a message's padded plaintext
};

// read_rows picks columns by position, so this order and its indexes must change together. Index
// 3, epoch, is selected but not read, and index 7 tells a NULL sender from an empty one.
constexpr std::string_view row_columns =
    "SELECT id, item_id, group_id, epoch, kind, sender, body, sender IS NULL FROM e2e_inbox ";
// Rows of other kinds than messages carry nothing the history keeps: any drain deletes them.
constexpr std::int64_t other_rows_per_drain = 1000;

// Steps an already bound statement to its end and appends to `rows`, so several queries can fill
// one vector. After an error the vector may hold part of the result, and rows_of_page then drops
// it.
core::CoreResult<void> read_rows(base::sqlite::Statement& select, std::vector<InboxRow>& rows) {
  for (;;) {
    auto next = select.step();
    if (!next.ok()) return core::fail(e2e_error_to_core(next.error()));
    if (!next.value()) return {};
    InboxRow row{select.column_int(0), select.column_text(1), select.column_blob(2),
                 select.column_text(4)};
    // Without the NULL flag a missing sender could pass for an empty text; leaving the optional
    // unset lets sender_refusal answer "no sender".
    if (select.column_int(7) == 0) row.sender = select.column_text(5);
    row.body = select.column_secret_blob(6);
    rows.push_back(std::move(row));
  }
}

// The rows of the page's entries and rows of the other kinds, once each, in drain order.
core::CoreResult<std::vector<InboxRow>> rows_of_page(chat_e2e::E2eClient& client,
                                                     const InboxPageItems& items) {
  std::vector<InboxRow> rows;
  // The map's keys are unique and the query below this loop takes the other kinds, so no row is
  // read twice.
  for (const auto& [key, item] : items) {
    auto query = client.conn.prepare(std::string(row_columns) +
                                     "WHERE item_id = ?1 AND kind = 'message' ORDER BY id");
    if (!query.ok()) return core::fail(e2e_error_to_core(query.error()));
    if (auto read = read_rows(query.value().bind_text(1, key), rows); !read) {
      return core::fail(std::move(read).error());
    }
  }
  auto others = client.conn.prepare(std::string(row_columns) +
                                    "WHERE kind <> 'message' ORDER BY id LIMIT ?1");
  if (!others.ok()) return core::fail(e2e_error_to_core(others.error()));
  if (auto read = read_rows(others.value().bind(1, other_rows_per_drain), rows); !read) {
    return core::fail(std::move(read).error());
  }
  // The map yields its keys in no fixed order, so rows may arrive as 7, 3, 5; sorting by id makes
  // them 3, 5, 7, across chats and kinds alike.
  std::sort(rows.begin(), rows.end(),
            [](const InboxRow& a, const InboxRow& b) { return a.id < b.id; });
  return rows;
}

// None when either step fails: the text does not parse as a device identity, or the user id inside
// it is not a UUID.
std::optional<core::Uuid> sender_user(const std::string& sender) {
  auto identity = chat_e2e::identity_parse(crypto::label_bytes(sender));
  if (!identity.ok()) return std::nullopt;
  return core::Uuid::parse(identity.value().user_id());
}

// The message a change names; none for a new message.
std::optional<core::Uuid> target_of(const chat_e2e::Body& body) {
  // The three named bodies match their own lambdas ahead of the generic one, which takes every
  // other alternative and needs a `target` member. A new body type without a target must be named
  // here, or this does not compile.
  return std::visit(base::Overloaded{
                        [](const chat_e2e::TextBody&) { return std::optional<core::Uuid>(); },
                        [](const chat_e2e::FilesBody&) { return std::optional<core::Uuid>(); },
                        [](const chat_e2e::PollBody&) { return std::optional<core::Uuid>(); },
                        [](const auto& change) {
                          return std::optional<core::Uuid>(core::Uuid::from_bytes(change.target));
                        },
                    },
                    body);
}

// Rounds down to whole milliseconds, also before 1970: 0.1239 s gives 123, and half a millisecond
// before the epoch gives -1, not 0.
std::optional<std::int64_t> time_ms(std::string_view text) {
  const auto time = core::parse_rfc3339(text);
  if (!time) return std::nullopt;
  return std::chrono::floor<std::chrono::milliseconds>(time->time_since_epoch()).count();
}

// Why the row's sender cannot have sent the item, in the order the checks are made; none when
// it can. `bound`: the chat the row's group is bound to.
std::optional<std::string_view> sender_refusal(const InboxRow& row, const Item& item,
                                               const std::optional<core::Uuid>& bound) {
  // The order matters: each of the first two checks guards a dereference made further down. An
  // unbound group passes the last one, and drain_message then tries to bind it.
  if (!row.sender) return "no sender";
  const std::optional<core::Uuid> user = sender_user(*row.sender);
  if (!user) return "unreadable sender";
  if (*user != item.sender_id) return "someone else's name";
  if (bound && *bound != item.conversation_id) return "another chat's group";
  return std::nullopt;
}

// What becomes of one message row: deleted (after a refusal or once stored), or the drain stops.
core::CoreResult<void> drain_message(EngineState& state, InboxHistory& history, const InboxRow& row,
                                     const Item& item,
                                     std::vector<std::pair<core::Uuid, core::Uuid>>& changed) {
  const std::string chat_text = uuid_text(item.conversation_id);
  // Below, a plain `return {}` means the row is finished and may be deleted, while a failure keeps
  // all rows of this drain. A new early return has to choose between the two.
  auto bound = e2e_chat_of_group(state.client, row.group_id);
  if (!bound) return core::fail(std::move(bound).error());
  if (const auto why = sender_refusal(row, item, *bound)) {
    core::log::warn(log_target, "an encrypted message was refused",
                    {{"chat", chat_text}, {"why", *why}});
    return {};
  }
  // Binding waits until the sender check has passed, so a message under someone else's name does
  // not tie a group to a chat. WrongChat refuses this one row; any other error stops the drain.
  if (!*bound) {
    auto bind = chat_e2e::client_bind_group_to_chat(state.client, row.group_id, chat_text);
    if (!bind.ok()) {
      if (bind.error().kind() != chat_e2e::E2eError::Kind::WrongChat) {
        return core::fail(e2e_error_to_core(bind.error()));
      }
      core::log::warn(log_target, "an encrypted message from a group that is not this chat's",
                      {{"chat", chat_text}});
      return {};
    }
  }

  auto payload = chat_e2e::payload_decode(row.body);
  if (!payload.ok()) {
    core::log::warn(log_target, "an encrypted message did not decode",
                    {{"error", payload.error().text()}});
    return {};
  }
  // The id is needed twice further down: the policy check takes its text, and a new message's id
  // is compared with it.
  if (!item.client_msg_id) {
    core::log::warn(log_target, "an encrypted message without its id");
    return {};
  }
  const std::optional<std::int64_t> at = time_ms(item.created_at);
  if (!at) return core::fail(core::CoreError::protocol("bad time"));

  // A reference into `payload`, good until the body is moved out for storing; nothing may read it
  // after that.
  const chat_e2e::Body& body = payload.value().b;
  const std::optional<core::Uuid> target = target_of(body);
  std::optional<chat_e2e::PolicyTarget> summary;
  // Only a change looks into the history. When the named message is not there, `summary` stays
  // empty and the policy check decides with that knowledge, so a missing target is not an error
  // here.
  if (target) {
    auto found = history.target_summary(*target, item.conversation_id);
    if (!found) return core::fail(std::move(found).error());
    summary = std::move(found).value();
  }
  const std::string client_msg_text = uuid_text(*item.client_msg_id);
  // The clamp comes before the cast because a negative time would wrap: -1 would become
  // 18446744073709551615, a moment in the far future, while 0 stays the earliest time.
  auto allowed = chat_e2e::payload_check_policy(
      payload.value(), crypto::label_bytes(*row.sender), client_msg_text,
      static_cast<std::uint64_t>(std::max<std::int64_t>(*at, 0)), summary);
  if (!allowed.ok()) {
    core::log::warn(log_target, "an encrypted message failed the checks",
                    {{"error", allowed.error().text()}});
    return {};
  }

  std::optional<core::Uuid> message_id = target;
  if (!target) {
    // A message travels under its payload's id: a server that numbers it otherwise would make
    // the senders' and the receivers' copies two messages.
    if (!item.message_id) return {};
    if (*item.message_id != *item.client_msg_id) {
      core::log::warn(log_target, "an encrypted message failed the checks",
                      {{"error", "the message id is not the payload's"}});
      return {};
    }
    message_id = item.message_id;
  }
  // The values go in by position, so they must follow the field order of InboxHistoryItem. A
  // missing message_seq becomes 0, item.seq becomes changed_seq, and own_copy keeps its default of
  // false.
  InboxHistoryItem stored{
      item.conversation_id, *message_id,     item.message_seq.value_or(0), item.seq,
      *row.sender,          item.created_at, std::move(payload).value().b};
  auto store = history.store(stored);
  if (!store) return core::fail(std::move(store).error());
  // False is no failure: a duplicate or stale change is left out of `changed`, but its row still
  // counts as finished.
  if (*store) changed.emplace_back(item.conversation_id, *message_id);
  return {};
}

core::CoreResult<void> delete_rows(chat_e2e::E2eClient& client,
                                   const std::vector<std::int64_t>& ids) {
  // One transaction covers all the ids, so an error on the third of five returns before the commit
  // that the first two also depend on. An empty list just commits nothing.
  auto transaction = base::sqlite::Transaction::begin(client.conn);
  if (!transaction.ok()) return core::fail(e2e_error_to_core(transaction.error()));
  for (std::int64_t id : ids) {
    auto remove = client.conn.prepare("DELETE FROM e2e_inbox WHERE id = ?1");
    if (!remove.ok()) return core::fail(e2e_error_to_core(remove.error()));
    if (auto done = remove.value().bind(1, id).step(); !done.ok()) {
      return core::fail(e2e_error_to_core(done.error()));
    }
  }
  if (auto committed = transaction.value().commit(); !committed.ok()) {
    return core::fail(e2e_error_to_core(committed.error()));
  }
  return {};
}

}  // namespace

core::CoreResult<std::vector<std::pair<core::Uuid, core::Uuid>>> e2e_inbox_drain(
    EngineState& state, InboxHistory& history, const InboxPageItems& items) {
  auto rows = rows_of_page(state.client, items);
  if (!rows) return core::fail(std::move(rows).error());
  std::vector<std::pair<core::Uuid, core::Uuid>> changed;
  std::vector<std::int64_t> done;
  // Storing goes row by row, but deleting waits for the whole loop. If row 5 fails, rows 1 to 4
  // are already in the history and are drained again next time, which relies on storing an item
  // twice having no further effect.
  for (const InboxRow& row : *rows) {
    if (row.kind == "message") {
      // at() finds its item because a message row was selected by one of these very keys. Rows of
      // other kinds skip this call, as their item may not be on the page.
      auto drained = drain_message(state, history, row, items.at(row.item_id), changed);
      if (!drained) return core::fail(std::move(drained).error());
    }
    done.push_back(row.id);
  }
  if (auto deleted = delete_rows(state.client, done); !deleted) {
    return core::fail(std::move(deleted).error());
  }
  return changed;
}

}  // namespace zelto::e2e
