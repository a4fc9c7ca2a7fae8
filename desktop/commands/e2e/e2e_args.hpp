/*
 * Declares one struct per command, each joining the command's name to the values its handler
 * receives. The name feeds command_row, and fields() ties each key sent by the page to the member
 * that the argument reader fills. Commands without values, or with just a conversation id, are
 * aliases of shared templates. A key or type changed here has to change in the command's table row
 * too, because the row's checks run before the struct is read.
 */
#pragma once
// The arguments of the encrypted chats, device linking and recovery commands, and of the polls
// that ride on them. Recovery words and passwords are read into wiped buffers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/secret.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/setup_word_check.hpp"
#include "desktop/commands/command_args.hpp"

namespace zelto::desktop {

// Encrypted chats and this person's devices.

using E2eStartArgs = OnConversation<"e2e_start">;
using E2eChatPeopleArgs = OnConversation<"e2e_chat_people">;
using E2eAcceptKeyChangeArgs = OnConversation<"e2e_accept_key_change">;
using E2eMyDevicesArgs = NoArgs<"e2e_my_devices">;
using E2eBeginSetupArgs = NoArgs<"e2e_begin_setup">;
using E2eRequiredArgs = NoArgs<"e2e_required">;
using E2eStatusArgs = NoArgs<"e2e_status">;

// Names the device by its id alone; the key is deviceId, not the member's own name.
struct E2eRemoveDeviceArgs {
  static constexpr std::string_view command = "e2e_remove_device";
  core::Uuid device_id;
  auto fields() { return arg::fields(arg::required("deviceId", device_id)); }
};

// The words arrive as one string, unlike the indexed pairs that finishing the setup takes.
struct E2eRecoverArgs {
  static constexpr std::string_view command = "e2e_recover";
  base::SecretString words;
  auto fields() { return arg::fields(arg::required("words", words)); }
};

// One recovery word the person typed back, by its place in the phrase.
using TypedWord = e2e::TypedWord;

// [[index, word], ...]
core::json::Status read_typed_words(core::json::Reader& r, std::vector<TypedWord>& out);

// Passes read_typed_words as the field's reader, because each element is a mixed pair of integer
// and string. For example, [[2, "tree"], [7, "lamp"]] gives two entries.
struct E2eFinishSetupArgs {
  static constexpr std::string_view command = "e2e_finish_setup";
  std::vector<TypedWord> typed;
  auto fields() { return arg::fields(arg::required("typed", typed, read_typed_words)); }
};

// The password is a SecretString, so the handler has to move it onwards instead of copying it into
// an ordinary string.
struct E2eStartOverArgs {
  static constexpr std::string_view command = "e2e_start_over";
  base::SecretString password;
  auto fields() { return arg::fields(arg::required("password", password)); }
};

// Polls.

struct ChatVoteArgs {
  static constexpr std::string_view command = "chat_vote";
  core::Uuid message_id;
  // Signed 64-bit numbers, always a list even for a single choice. Nothing here limits their range
  // or count.
  std::vector<std::int64_t> choices;
  auto fields() {
    return arg::fields(arg::required("messageId", message_id), arg::required("choices", choices));
  }
};

// All four keys are required. The struct checks only their types, so an empty question or option
// list is not rejected at this point.
struct ChatSendPollArgs {
  static constexpr std::string_view command = "chat_send_poll";
  core::Uuid conversation_id;
  std::string question;
  std::vector<std::string> options;
  // The initial value only keeps the member defined before reading; a call without multi does not
  // fall back to it.
  bool multi = false;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("question", question), arg::required("options", options),
                       arg::required("multi", multi));
  }
};

// Device linking.

using E2eLinkBeginArgs = NoArgs<"e2e_link_begin">;
using E2eLinkStepArgs = NoArgs<"e2e_link_step">;
using E2eLinkMovedArgs = NoArgs<"e2e_link_moved">;
using E2eLinkCancelArgs = NoArgs<"e2e_link_cancel">;
using E2eLinksArgs = NoArgs<"e2e_links">;
using E2eLinkApproveStepArgs = NoArgs<"e2e_link_approve_step">;
using E2eLinkAbortArgs = NoArgs<"e2e_link_abort">;

// Both link structs carry the same linkId key, which says which link the call is about.
struct E2eLinkOfferArgs {
  static constexpr std::string_view command = "e2e_link_offer";
  core::Uuid link_id;
  // Empty when the page sends no words, so a handler must test it before use.
  std::optional<base::SecretString> words;
  auto fields() {
    return arg::fields(arg::required("linkId", link_id), arg::optional("words", words));
  }
};

// Needs the code in every call, while the words may be left out as in the offer.
struct E2eLinkApproveArgs {
  static constexpr std::string_view command = "e2e_link_approve";
  core::Uuid link_id;
  base::SecretString code;  // wiped once handed over
  std::optional<base::SecretString> words;
  auto fields() {
    return arg::fields(arg::required("linkId", link_id), arg::required("code", code),
                       arg::optional("words", words));
  }
};

}  // namespace zelto::desktop
