/*
 * Sends a report and, if the person is to be blocked too, brings the local state in line
 * afterwards. report_send checks the draft, collects messages, finds the person concerned and
 * posts one JSON body; only then does it forget chats and reload the block list. The block wish
 * travels inside the report, without a call of its own.
 */
#include "core/chat/safety/report_send.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/base/text_trim.hpp"
#include "core/chat/list/chat_forget.hpp"
#include "core/chat/safety/people_lists_refresh.hpp"
#include "core/chat/safety/report_messages.hpp"
#include "core/json/json_writer.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

// UTF-8 continuation bytes have 10 as their top bits, so any other byte begins a character: 0xC3
// counts, 0xA9 does not, and the two together are one.
bool starts_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), starts_character));
}

// The first `limit` characters, never cutting one in two.
std::string_view first_characters(std::string_view text, std::size_t limit) {
  std::size_t seen = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // The cut falls where the first character too many begins. For "aéb" and a limit of 2, the b
    // at byte 3 finds seen at 2, and the first 3 bytes remain.
    if (starts_character(text[at]) && seen++ == limit) return text.substr(0, at);
  }
  return text;
}

void write_file(core::json::Writer& writer, const core::Attachment& file) {
  writer.begin_object();
  writer.field("name", first_characters(file.filename, report_file_name_max_chars));
  writer.field_if("mime", file.content_type);
  writer.field("size", file.size_bytes);
  writer.end_object();
}

void write_message(core::json::Writer& writer, const core::Message& message) {
  writer.begin_object();
  writer.field("message_id", message.id);
  if (message.body && !message.body->empty()) {
    writer.field("body", first_characters(*message.body, report_body_max_chars));
  }
  std::vector<const core::Attachment*> files;
  for (const auto& file : message.attachments) files.push_back(&file);
  // The single attachment is used only when the list is empty; with both present, the list wins.
  if (files.empty() && message.attachment) files.push_back(&*message.attachment);
  if (files.size() > report_files_max) files.resize(report_files_max);
  if (!files.empty()) {
    writer.key("files");
    writer.begin_array();
    for (const core::Attachment* file : files) write_file(writer, *file);
    writer.end_array();
  }
  writer.end_object();
}

// Finds whom the block concerns: the sender of the reported message, or the drafted user when no
// message is named. If the message is in neither the timeline nor the open thread, the result is
// empty; the report still goes out, but no chats are forgotten.
std::optional<Uuid> block_target(CoreClient& client, const ReportDraft& draft) {
  if (!draft.message_id) return draft.user_id;
  return client.chat().with([&](const ChatState& state) -> std::optional<Uuid> {
    if (const Timeline* timeline = state.timelines.find(draft.conversation_id)) {
      for (const auto& [seq, message] : timeline->messages) {
        if (message.id == *draft.message_id) return message.sender_id;
      }
    }
    if (state.threads.open_thread &&
        state.threads.open_thread->root.conversation_id == draft.conversation_id) {
      if (state.threads.open_thread->root.id == *draft.message_id)
        return state.threads.open_thread->root.sender_id;
      for (const auto& [seq, reply] : state.threads.open_thread->replies) {
        if (reply.id == *draft.message_id) return reply.sender_id;
      }
    }
    return std::nullopt;
  });
}

}  // namespace

// A message id wins over a user id, as in the choice of messages. The comment is a parameter of
// its own because report_send passes the trimmed text, not the draft's.
std::string report_body_json(const ReportDraft& draft, const std::string& comment,
                             const std::vector<core::Message>& messages) {
  core::json::Writer writer;
  writer.begin_object();
  writer.field("conversation_id", draft.conversation_id);
  if (draft.message_id) {
    writer.field("message_id", *draft.message_id);
  } else if (draft.user_id) {
    writer.field("user_id", *draft.user_id);
  }
  writer.field("reason", report_reason_name(draft.reason));
  if (!comment.empty()) writer.field("comment", comment);
  if (!messages.empty()) {
    writer.key("messages");
    writer.begin_array();
    for (const core::Message& message : messages) write_message(writer, message);
    writer.end_array();
  }
  if (draft.block) writer.field("block", true);
  writer.end_object();
  return writer.take();
}

asio::awaitable<core::CoreResult<void>> report_send(CoreClient& client, ReportDraft draft) {
  if (!draft.message_id && !draft.user_id)
    co_return core::fail(core::CoreError::api_local(core::codes::report_target));
  // Trimmed before counting, so surrounding white space does not use up the limit; a comment of
  // exactly the limit passes.
  const std::string comment(core::trim_white_space(draft.comment.value_or("")));
  if (characters(comment) > report_comment_max_chars) {
    co_return core::fail(core::CoreError::api_local(core::codes::report_comment_too_long));
  }
  auto collecting = report_collect_messages(client, draft);
  const std::vector<core::Message> messages = co_await std::move(collecting);
  // Looked up before the post, because the state may change while the answer is awaited.
  const std::optional<Uuid> target = block_target(client, draft);

  auto calling = core::chat_authorized_call<void>(client.session(), "POST", "v1/reports",
                                                  report_body_json(draft, comment, messages));
  auto sent = co_await std::move(calling);
  if (!sent) co_return sent;
  if (!draft.block) co_return core::CoreResult<void>{};

  if (target) {
    auto forgetting = safety_forget_blocked_chats(client, *target);
    co_await std::move(forgetting);
  }
  auto reloading = safety_refresh_blocks(client);
  const core::CoreResult<void> reloaded = co_await std::move(reloading);
  // The server has already taken the report, so a failed reload does not fail it.
  if (!reloaded) {
    core::log::info("chat", "could not refresh the blocked list",
                    {{"code", core::err_code(reloaded.error())}});
  }
  co_return core::CoreResult<void>{};
}

asio::awaitable<void> safety_forget_blocked_chats(CoreClient& client, Uuid user_id) {
  // Only rows of kind dm whose other_user is this person match, so shared chats of another kind
  // stay. The ids are collected before the first chat is forgotten, since the callback cannot
  // await.
  const std::vector<Uuid> direct = client.chat().with([&](const ChatState& state) {
    std::vector<Uuid> ids;
    if (state.me_id == user_id) return ids;
    for (const auto& [id, row] : state.list.conversations) {
      if (row.kind == core::ConversationKind::dm && row.other_user &&
          row.other_user->id == user_id) {
        ids.push_back(id);
      }
    }
    return ids;
  });
  for (const Uuid& id : direct) {
    auto forgetting = chat_forget_conversation(client, id);
    co_await std::move(forgetting);
  }
}

}  // namespace zelto::chat
