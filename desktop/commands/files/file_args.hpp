#pragma once
// The arguments of the file commands: the file cache, staging and unstaging, downloads, saving
// and showing a received file, sending files and voice notes, and photos.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/chat/client/send_options.hpp"
#include "desktop/commands/command_args.hpp"

namespace zelto::desktop {

// The local store and the file cache.

struct FilesCachedArgs {
  static constexpr std::string_view command = "files_cached";
  std::vector<core::Uuid> attachment_ids;
  auto fields() { return arg::fields(arg::required("attachmentIds", attachment_ids)); }
};

// A command on one attachment.
template <CommandName Name>
struct OnAttachment {
  static constexpr std::string_view command = Name.view();
  core::Uuid attachment_id;
  auto fields() { return arg::fields(arg::required("attachmentId", attachment_id)); }
};

using FileFetchArgs = OnAttachment<"file_fetch">;
using FileCancelDownloadArgs = OnAttachment<"file_cancel_download">;
using FileRevealArgs = OnAttachment<"file_reveal">;

struct FileSaveArgs {
  static constexpr std::string_view command = "file_save";
  core::Uuid attachment_id;
  std::string filename;
  auto fields() {
    return arg::fields(arg::required("attachmentId", attachment_id),
                       arg::required("filename", filename));
  }
};

// Staging.

using FilesLimitsArgs = NoArgs<"files_limits">;
using FilesPickArgs = NoArgs<"files_pick">;

// The one command that takes a bytes payload: the staged file's bytes, with its name and kind in
// the headers.
struct FilesStageBytesArgs {
  static constexpr std::string_view command = "files_stage_bytes";
  RawRequest request;
  auto fields() { return arg::fields(); }
};

struct FilesUnstageArgs {
  static constexpr std::string_view command = "files_unstage";
  core::Uuid token;
  auto fields() { return arg::fields(arg::required("token", token)); }
};

// Sending staged files.

struct ChatSendFileArgs {
  static constexpr std::string_view command = "chat_send_file";
  core::Uuid conversation_id;
  core::Uuid client_msg_id;
  core::Uuid token;
  std::optional<std::string> caption;
  chat::SendOptions options;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("clientMsgId", client_msg_id), arg::required("token", token),
                       arg::optional("caption", caption),
                       arg::required("options", options, chat::send_options_read));
  }
};

struct ChatSendAlbumArgs {
  static constexpr std::string_view command = "chat_send_album";
  core::Uuid conversation_id;
  core::Uuid client_msg_id;
  std::vector<core::Uuid> tokens;
  std::optional<std::string> caption;
  chat::SendOptions options;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("clientMsgId", client_msg_id), arg::required("tokens", tokens),
                       arg::optional("caption", caption),
                       arg::required("options", options, chat::send_options_read));
  }
};

struct ChatSendVoiceArgs {
  static constexpr std::string_view command = "chat_send_voice";
  core::Uuid conversation_id;
  core::Uuid client_msg_id;
  core::Uuid token;
  std::int64_t duration_ms = 0;
  chat::SendOptions options;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("clientMsgId", client_msg_id), arg::required("token", token),
                       arg::required("durationMs", duration_ms),
                       arg::required("options", options, chat::send_options_read));
  }
};

// Photos of the account, a space or a chat.

using PhotoPickArgs = NoArgs<"photo_pick">;

// `kind` names the target ("me", "space" or "chat"); the photo rules refuse any other word with
// their own error, so it is text here.
struct PhotoSetArgs {
  static constexpr std::string_view command = "photo_set";
  std::string kind;
  core::Uuid id;
  core::Uuid token;
  auto fields() {
    return arg::fields(arg::required("kind", kind), arg::required("id", id),
                       arg::required("token", token));
  }
};

struct PhotoRemoveArgs {
  static constexpr std::string_view command = "photo_remove";
  std::string kind;
  core::Uuid id;
  auto fields() { return arg::fields(arg::required("kind", kind), arg::required("id", id)); }
};

}  // namespace zelto::desktop
