/*
 * Gives each message command a struct that holds its typed arguments, its name and, in fields(),
 * the pairing of the call's keys with the members. All the fields are marked required, so the
 * false defaults are only values before reading and do not stand in for a missing key. Two
 * records, the send options and the settings change, are read by a function named in fields(); the
 * other fields name none.
 */
#pragma once
// The arguments of the commands on outgoing messages and on messages already sent: sending,
// retrying and giving up, editing, deleting, forwarding, reactions, pins, drafts and a chat's
// settings.

#include <string>
#include <string_view>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/chat/actions/draft_request.hpp"
#include "core/chat/client/command_values.hpp"
#include "core/chat/client/send_options.hpp"
#include "core/chat/list/settings_change.hpp"
#include "desktop/commands/command_args.hpp"

namespace zelto::desktop {

struct ChatSendArgs {
  static constexpr std::string_view command = "chat_send";
  core::Uuid conversation_id;
  // Comes from the caller together with the message; retry and discard take the same key.
  core::Uuid client_msg_id;
  std::string body;
  chat::SendOptions options;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("clientMsgId", client_msg_id), arg::required("body", body),
                       arg::required("options", options, chat::send_options_read));
  }
};

// Carries no conversation and no body: the client message id alone has to identify what is to be
// tried again.
struct ChatRetryArgs {
  static constexpr std::string_view command = "chat_retry";
  core::Uuid client_msg_id;
  auto fields() { return arg::fields(arg::required("clientMsgId", client_msg_id)); }
};

struct ChatDiscardArgs {
  static constexpr std::string_view command = "chat_discard";
  core::Uuid client_msg_id;
  auto fields() { return arg::fields(arg::required("clientMsgId", client_msg_id)); }
};

// Edit, delete, react and pin take `messageId`, a different key from the `clientMsgId` above. Both
// ids have the same C++ type, so the compiler does not catch a mix-up.
struct ChatEditArgs {
  static constexpr std::string_view command = "chat_edit";
  core::Uuid message_id;
  std::string body;
  auto fields() {
    return arg::fields(arg::required("messageId", message_id), arg::required("body", body));
  }
};

struct ChatDeleteArgs {
  static constexpr std::string_view command = "chat_delete";
  core::Uuid message_id;
  auto fields() { return arg::fields(arg::required("messageId", message_id)); }
};

struct ChatForwardArgs {
  static constexpr std::string_view command = "chat_forward";
  // The chat that receives the items; the chat_forward handler answers with this id.
  core::Uuid to;
  std::vector<chat::ForwardItem> items;
  bool silent = false;
  auto fields() {
    return arg::fields(arg::required("to", to), arg::required("items", items),
                       arg::required("silent", silent));
  }
};

struct ChatReactArgs {
  static constexpr std::string_view command = "chat_react";
  core::Uuid message_id;
  std::string emoji;
  bool on = false;
  auto fields() {
    return arg::fields(arg::required("messageId", message_id), arg::required("emoji", emoji),
                       arg::required("on", on));
  }
};

struct ChatPinArgs {
  static constexpr std::string_view command = "chat_pin";
  core::Uuid message_id;
  bool on = false;
  auto fields() {
    return arg::fields(arg::required("messageId", message_id), arg::required("on", on));
  }
};

struct ChatSaveDraftArgs {
  static constexpr std::string_view command = "chat_save_draft";
  core::Uuid conversation_id;
  // Read without a function named in fields(), as the forward items are, so its type has to be
  // readable by arg::required alone.
  chat::DraftRequest draft;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("draft", draft));
  }
};

struct ChatChangeSettingsArgs {
  static constexpr std::string_view command = "chat_change_settings";
  core::Uuid conversation_id;
  chat::ChatSettingsChange change;
  auto fields() {
    // Names the same chat_settings_change_read that the handler in message_commands.cpp passes to
    // read_record_arg, so the change is decoded alike in both places.
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("change", change, chat::chat_settings_change_read));
  }
};

}  // namespace zelto::desktop
