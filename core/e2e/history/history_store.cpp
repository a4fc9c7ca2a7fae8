/*
 * Turns one decrypted item into a write to the local store. The item's time is parsed first, then
 * `Storing` is visited with the body, whose type picks the path. New messages are built as content
 * plus search text and inserted. Changes load the target's content, alter it in memory and write
 * the whole body back, except a deletion, which marks the row. Nothing is kept between calls; the
 * account, its key and the item are borrowed for the length of the call.
 */
#include "core/e2e/history/history_store.hpp"

#include <chrono>
#include <span>
#include <string>
#include <utility>

#include "chat-e2e/formats/search_key.hpp"
#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/base/rfc3339.hpp"
#include "core/e2e/history/content_changes.hpp"
#include "core/e2e/history/history_errors.hpp"
#include "core/e2e/history/sticker_file_name.hpp"
#include "core/e2e/history/stored_file_ref.hpp"
#include "core/store/history_rows.hpp"
#include "core/store/message_files.hpp"
#include "core/store/stored_history.hpp"

namespace zelto::e2e {

namespace {

using core::Content;
using core::CoreResult;

// A view into `text` without a copy: the string has to outlive the store call that reads it.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::optional<std::int64_t> milliseconds_of(std::string_view rfc3339) {
  const auto time = core::parse_rfc3339(rfc3339);
  if (!time) return std::nullopt;
  // `floor` goes to the earlier millisecond on both sides of 1970: half a millisecond before the
  // epoch becomes -1, where a plain `duration_cast` would give 0.
  return std::chrono::floor<std::chrono::milliseconds>(time->time_since_epoch()).count();
}

// A new message before it is written. `search_text` is still raw here; `insert` normalises it.
struct NewMessage {
  Content content;
  std::string search_text;
};

NewMessage new_text(const chat_e2e::TextBody& body) {
  NewMessage made;
  made.content.text = body.text;
  if (body.reply) made.content.reply_to = core::Uuid::from_bytes(*body.reply);
  // The history reader shows them; the mentioned users, in their order, are all that is kept.
  for (const chat_e2e::Mention& mention : body.mentions) {
    made.content.mentions.push_back(core::Uuid::from_bytes(mention.user));
  }
  made.search_text = made.content.text;
  return made;
}

NewMessage new_files(const chat_e2e::FilesBody& body) {
  NewMessage made;
  // A missing caption is stored as empty text, so the search text then begins with the space put
  // before the first searchable file name.
  made.content.text = body.caption.value_or(std::string{});
  if (body.reply) made.content.reply_to = core::Uuid::from_bytes(*body.reply);
  made.content.voice = body.voice;
  made.search_text = made.content.text;
  for (const chat_e2e::FileRef& file : body.files) {
    made.content.files.push_back(stored_file_from_ref(file));
    // A sticker's name stays out of the search text, but its file is stored like the others.
    // Caption "trip" with "a.jpg" and a sticker gives "trip a.jpg".
    if (!sticker_file_name_id(file.name)) {
      made.search_text += ' ';
      made.search_text += file.name;
    }
  }
  return made;
}

NewMessage new_poll(const chat_e2e::PollBody& body) {
  NewMessage made;
  made.content.text = body.question;
  made.content.poll = core::StoredPoll{body.options, body.multi, {}};
  // Question and options are found together: "Lunch?" with "Pizza" and "Soup" gives "Lunch? Pizza
  // Soup".
  made.search_text = body.question;
  for (const std::string& option : body.options) {
    made.search_text += ' ';
    made.search_text += option;
  }
  return made;
}

// The visitor over the body variant, with an `operator()` for each kind of body; each answers
// whether the history changed. It holds references to the account and the item, so it must not
// outlive the call that made it.
class Storing {
 public:
  Storing(const HistoryAccount& account, const DecryptedItem& item, std::int64_t created_at_ms)
      : account_(account), item_(item), created_at_ms_(created_at_ms) {}

  CoreResult<bool> insert(const NewMessage& made) const {
    const std::string body = core::content_write(made.content);
    core::NewStoredMessage row{item_.message_id,
                               item_.conversation_id,
                               item_.seq,
                               item_.sender,
                               created_at_ms_,
                               {body.begin(), body.end()},
                               chat_e2e::search_key_normalise(made.search_text),
                               item_.changed_seq};
    return settled(core::store_insert_message(account_.store, account_.user, account_.key, row));
  }

  // Writes a changed body back, guarded by the item's seq unless it is the sender's own copy.
  CoreResult<bool> update(const Content& content,
                          const std::optional<std::string>& search_key) const {
    // An edit passes a new search key; reactions, votes and previews pass none, as they do not
    // alter the message's words.
    const std::string body = core::content_write(content);
    if (item_.own_copy) {
      return settled(core::store_update_own_message(account_.store, account_.user, account_.key,
                                                    item_.message_id, bytes_of(body), search_key));
    }
    return settled(core::store_update_message(account_.store, account_.user, account_.key,
                                              item_.message_id, item_.changed_seq, bytes_of(body),
                                              search_key));
  }

  // The result has two layers: an error when the store failed, an empty optional when there is
  // nothing to change. Callers have to test them in that order before they reach the content.
  CoreResult<std::optional<Content>> target() const {
    return e2e_load_target_content(account_, item_.message_id);
  }

  // Reactions and votes are kept per user, while the item names the sending device. An identity
  // text that yields no user is a local failure, not a change without effect.
  CoreResult<core::Uuid> sending_user() const {
    const std::optional<core::Uuid> user = core::stored_sender_user(item_.sender);
    if (!user) return core::fail(core::err_from_code(core::codes::e2e_local));
    return *user;
  }

  CoreResult<bool> operator()(const chat_e2e::TextBody& body) const {
    return insert(new_text(body));
  }
  CoreResult<bool> operator()(const chat_e2e::FilesBody& body) const {
    return insert(new_files(body));
  }
  CoreResult<bool> operator()(const chat_e2e::PollBody& body) const {
    return insert(new_poll(body));
  }

  CoreResult<bool> operator()(const chat_e2e::EditBody& body) const {
    auto loaded = target();
    if (!loaded) return core::fail(std::move(loaded).error());
    if (!*loaded) return false;
    Content& content = **loaded;
    // The rest of the content, such as the reply, the mentions and the files, is written back as
    // it was loaded.
    content.text = body.text;
    // Kept as the server's text, unlike a new message's creation time, which is stored in
    // milliseconds.
    content.edited_at = item_.created_at;
    // The new text alone: a files message's names and a poll's options are not searched again.
    return update(content, chat_e2e::search_key_normalise(body.text));
  }

  CoreResult<bool> operator()(const chat_e2e::DeleteBody&) const {
    auto loaded = target();
    // A store failure here ends the deletion before any file is removed or the row is marked.
    if (!loaded) return core::fail(std::move(loaded).error());
    if (*loaded) {
      // The files go first, while the body that lists them can still be loaded; once the row is
      // marked deleted, the list is no longer available from it.
      core::store_remove_message_files(account_.store.root(), account_.user, (*loaded)->files);
    }
    // Whether or not the body read: a deletion has no seq guard and is final.
    return settled(
        core::store_mark_deleted(account_.store, account_.user, account_.key, item_.message_id));
  }

  CoreResult<bool> operator()(const chat_e2e::ReactBody& body) const {
    auto loaded = target();
    if (!loaded) return core::fail(std::move(loaded).error());
    if (!*loaded) return false;
    auto user = sending_user();
    if (!user) return core::fail(std::move(user).error());
    Content& content = **loaded;
    // A reaction that alters nothing, such as taking back one that was never given, ends here
    // without a write.
    if (!content_apply_reaction(content, body.emoji, body.on, *user)) return false;
    return update(content, std::nullopt);
  }

  CoreResult<bool> operator()(const chat_e2e::VoteBody& body) const {
    auto loaded = target();
    if (!loaded) return core::fail(std::move(loaded).error());
    if (!*loaded) return false;
    auto user = sending_user();
    if (!user) return core::fail(std::move(user).error());
    Content& content = **loaded;
    // A vote on a message that is not a poll counts as a change without effect. The test for the
    // poll must stay first, because the call after it dereferences the poll.
    if (!content.poll || !poll_apply_vote(*content.poll, *user, body.choices)) return false;
    return update(content, std::nullopt);
  }

  CoreResult<bool> operator()(const chat_e2e::LinkPreviewBody& body) const {
    auto loaded = target();
    if (!loaded) return core::fail(std::move(loaded).error());
    if (!*loaded) return false;
    Content& content = **loaded;
    // The members are filled by position, so this list has to follow the order in which
    // `StoredPreview` declares them.
    core::StoredPreview preview{body.url,   body.title, body.description, body.site,
                                body.image, body.width, body.height};
    if (!content_attach_preview(content, std::move(preview))) return false;
    return update(content, std::nullopt);
  }

 private:
  // Results of the store's writes pass through here, so their failures are logged and mapped in
  // one way and the answer "changed or not" goes up untouched.
  static CoreResult<bool> settled(core::StoreResult<bool> stored) {
    if (!stored) return core::fail(e2e_local_db_error(stored.error()));
    return *stored;
  }

  const HistoryAccount& account_;
  const DecryptedItem& item_;
  std::int64_t created_at_ms_;
};

}  // namespace

CoreResult<std::optional<Content>> e2e_load_target_content(const HistoryAccount& account,
                                                           const core::Uuid& message_id) {
  auto row = core::store_get_message(account.store, account.user, account.key, message_id);
  if (!row) return core::fail(e2e_local_db_error(row.error()));
  if (!*row || !(*row)->body) return std::optional<Content>{};
  auto content = core::content_read(*(*row)->body);
  // Unreadable content is answered as no target and not as an error: an edit or a reaction to it
  // is dropped, while a deletion still goes on to mark the row.
  if (!content) {
    core::log::warn("e2e", "a local message did not parse", {{"error", content.error().message}});
    return std::optional<Content>{};
  }
  return std::optional<Content>{std::move(content).value()};
}

CoreResult<bool> e2e_store_inbox_messages(const HistoryAccount& account,
                                          const DecryptedItem& item) {
  // Parsed for changes too, although just `insert` stores the value: an edit with a malformed time
  // is refused like a new message with one.
  const std::optional<std::int64_t> created_at_ms = milliseconds_of(item.created_at);
  if (!created_at_ms) return core::fail(core::CoreError::protocol("bad time"));
  return std::visit(Storing(account, item, *created_at_ms), item.body);
}

}  // namespace zelto::e2e
