/*
 * Completes a server message from the matching row of the local history. store_apply_local_content
 * drives it: it fills the reply preview first, then looks up the message's own row, checks that it
 * belongs to the message, and either shows a deletion or merges the stored content. The two store
 * functions below wrap the account's history for it and for other callers. Failures on the way
 * leave the message, or the part concerned, as it came.
 */
#include "core/store/local_content.hpp"

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/log.hpp"
#include "core/store/history_message.hpp"
#include "core/store/message_files.hpp"
#include "core/store/stored_content.hpp"

namespace zelto::core {

namespace {

constexpr std::string_view log_target = "local_store";
// 1'800'000 ms, or thirty minutes, counted from the row's creation time.
constexpr std::int64_t own_edit_window_ms = 30 * 60 * 1000;
constexpr std::size_t snippet_max_chars = 120;

// A row without a body and a body that does not parse both give nothing, so callers handle them
// alike.
std::optional<Content> readable_content(const StoredMessage& row) {
  if (!row.body) return std::nullopt;
  auto content = content_read(std::span<const std::uint8_t>(*row.body));
  if (!content) return std::nullopt;
  return std::move(content).value();
}

// The first `max` Unicode scalar values of valid UTF-8 text.
std::string first_chars(std::string_view text, std::size_t max) {
  std::size_t end = 0;
  for (std::size_t count = 0; end < text.size() && count < max; ++count) {
    const auto lead = static_cast<unsigned char>(text[end]);
    // The lead byte gives the length of the character: 0x41 is 1 byte, 0xC3 is 2, 0xE2 is 3 and
    // 0xF0 is 4. Stepping by whole characters means the cut never splits one; this holds only for
    // valid UTF-8.
    const std::size_t width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    end = std::min(text.size(), end + width);
  }
  return std::string(text.substr(0, end));
}

void fill_reply_preview(AccountFiles& files, const HistoryOwner& owner, ReplyPreview& preview) {
  auto found = store_get_message(files, owner, preview.id);
  if (!found || !*found) return;
  const StoredMessage& row = **found;
  // The quoted sender comes with the preview, so a row by someone else must not supply its text.
  if (store_sender_user(row.sender) != preview.sender_id) return;
  if (row.deleted) {
    preview.deleted = true;
    return;
  }
  const std::optional<Content> content = readable_content(row);
  if (!content) return;
  if (content->files.empty()) {
    preview.kind = MessageKind::text;
  } else {
    preview.kind = content->voice ? MessageKind::voice : MessageKind::file;
  }
  std::string source;
  // The text wins; the first file's name stands in only when the text is empty. With neither, the
  // snippet is empty.
  if (!content->text.empty()) {
    source = content->text;
  } else if (!content->files.empty()) {
    source = content->files.front().name;
  }
  // Added before the cut, so the mark and its space use two of the 120 characters and leave 118
  // for the question.
  if (content->poll) source = "\xF0\x9F\x93\x8A " + source;
  preview.snippet = first_chars(source, snippet_max_chars);
}

void show_deleted(Message& message) {
  // When only the local row knows of the deletion there is no deletion time, so the creation time
  // fills the field and the message still reads as deleted.
  if (!message.deleted_at) message.deleted_at = message.created_at;
  message.kind = MessageKind::text;
  message.body.reset();
  message.reactions.clear();
  message.poll.reset();
  message.link_preview.reset();
}

// The order matters: the kind starts as text and is overridden once files are found, and the body
// is set before the poll, which takes its question from there.
void merge(const HistoryOwner& owner, const StoredMessage& row, Content content, Message& message) {
  message.kind = MessageKind::text;
  message.body = std::move(content.text);
  message.mentions = std::move(content.mentions);
  // A reply id already on the message is kept, while an edit time in the stored content replaces
  // the message's own.
  if (!message.reply_to_id) message.reply_to_id = content.reply_to;
  if (content.edited_at) message.edited_at = std::move(content.edited_at);
  if (content.poll) {
    // content.text has been moved out by now, so the question has to come from the message body.
    message.poll = stored_poll_to_poll(*content.poll, *message.body, owner.user);
  } else {
    message.poll.reset();
    if (owner.user == message.sender_id) {
      // A time past the last one written has no edit window either.
      const bool room =
          row.created_at_ms <= std::numeric_limits<std::int64_t>::max() - own_edit_window_ms;
      // A row created at 1'000'000 ms is editable until 2'800'000 ms, shown as
      // 1970-01-01T00:46:40Z. The check before it keeps the addition from overflowing.
      message.editable_until = room ? rfc3339_from_ms(row.created_at_ms + own_edit_window_ms) : "";
    }
  }
  if (content.link_preview) {
    message.link_preview = stored_preview_to_link_preview(*content.link_preview, message.id);
  } else {
    message.link_preview.reset();
  }
  if (!content.files.empty()) {
    message.kind = content.voice ? MessageKind::voice : MessageKind::file;
    message.attachments =
        stored_files_to_attachments(content.files, content.voice, message.created_at);
    // The single attachment repeats the first of the list, so it must be set after the list is
    // filled; the test above guarantees there is one.
    message.attachment = message.attachments.front();
  }
  message.reactions = stored_reactions_to_reactions(content.reactions);
}

}  // namespace

StoreResult<std::optional<StoredMessage>> store_get_message(AccountFiles& files,
                                                            const HistoryOwner& owner,
                                                            const Uuid& message_id) {
  std::optional<StoredMessage> found;
  // The callback's result carries only success or failure, so the row leaves through the captured
  // variable, which is returned only when the whole call succeeded.
  auto read = files.with_history(owner.user, owner.key, [&](base::sqlite::Db& db) {
    auto row = stored_get_message(db, message_id);
    if (!row) return base::sqlite::SqlResult<void>(fail(std::move(row).error()));
    found = std::move(row).value();
    return base::sqlite::SqlResult<void>();
  });
  if (!read) return fail(std::move(read).error());
  return found;
}

StoreResult<bool> store_mark_deleted(AccountFiles& files, const HistoryOwner& owner,
                                     const Uuid& message_id) {
  bool changed = false;
  auto marked = files.with_history(owner.user, owner.key, [&](base::sqlite::Db& db) {
    auto done = stored_mark_deleted(db, message_id);
    if (!done) return base::sqlite::SqlResult<void>(fail(std::move(done).error()));
    // Set only after the statement succeeded.
    changed = *done;
    return base::sqlite::SqlResult<void>();
  });
  if (!marked) return fail(std::move(marked).error());
  return changed;
}

void store_apply_local_content(AccountFiles& files, const HistoryOwner& owner, Message& message) {
  // Done before the kind test, because a message that is not encrypted itself can still carry a
  // preview of an encrypted one.
  if (message.reply_to && message.reply_to->kind == MessageKind::encrypted) {
    fill_reply_preview(files, owner, *message.reply_to);
  }
  if (message.kind != MessageKind::encrypted) return;

  auto found = store_get_message(files, owner, message.id);
  if (!found || !*found) return;
  const StoredMessage& row = **found;
  const std::optional<Uuid> sender = store_sender_user(row.sender);
  // Without this check a row could put its text under another sender's name or in another chat. A
  // sender identity that does not read counts as a mismatch too.
  if (!sender || *sender != message.sender_id || row.conversation_id != message.conversation_id) {
    log::warn(log_target, "the server lists an encrypted message under another sender",
              {{"message", message.id.to_string()}});
    return;
  }

  // The file list is inside the row's body, so the files are removed before the row is marked
  // deleted. An unreadable body skips the removal but not the marking.
  if (message.deleted_at && !row.deleted) {
    if (const std::optional<Content> content = readable_content(row)) {
      store_remove_message_files(files.account_dir(owner.user).parent_path(), owner.user,
                                 content->files);
    }
    if (auto marked = store_mark_deleted(files, owner, message.id); !marked) {
      log::warn(log_target, "a deleted message stayed in the local copy",
                {{"error", marked.error().text}});
    }
  }
  // The row is the copy read earlier and still says not deleted after the marking above, so the
  // message's own deletion time is tested as well. A failed marking therefore does not bring the
  // content back into view.
  if (row.deleted || message.deleted_at) {
    show_deleted(message);
    return;
  }
  std::optional<Content> content = readable_content(row);
  // The message keeps its encrypted kind, so it is not mistaken for an empty text.
  if (!content) return;
  merge(owner, row, std::move(*content), message);
}

}  // namespace zelto::core
