#include "desktop/commands/command_table.hpp"

#include <array>
#include <initializer_list>

namespace zelto::desktop {
namespace {

using T = ArgType;
using S = SharedState;

ArgSpec req(std::string_view key, ArgType type) { return {key, type, false, {}, {}}; }
ArgSpec opt(std::string_view key, ArgType type) { return {key, type, true, {}, {}}; }
ArgSpec rec(std::string_view key, std::string_view record) {
  return {key, T::record, false, {}, record};
}
ArgSpec opt_rec(std::string_view key, std::string_view record) {
  return {key, T::record, true, {}, record};
}
ArgSpec pick(std::string_view key, std::initializer_list<std::string_view> choices) {
  return {key, T::choice, false, choices, {}};
}
ArgSpec opt_pick(std::string_view key, std::initializer_list<std::string_view> choices) {
  return {key, T::choice, true, choices, {}};
}

ArgSpec uuid(std::string_view key) { return req(key, T::uuid); }
ArgSpec text(std::string_view key) { return req(key, T::text); }
ArgSpec flag(std::string_view key) { return req(key, T::boolean); }
ArgSpec conv() { return uuid("conversationId"); }

const std::vector<S> core{S::core};
const std::vector<S> core_staging{S::core, S::staging};
const std::vector<S> staging{S::staging};
const std::vector<S> shell{S::shell};
const std::vector<S> none{};

std::vector<CommandSpec> build_table() {
  const auto visibility = {std::string_view("private"), std::string_view("shared")};
  return {
      // Desktop shell.
      {"app_info", Runs::main_inline, none, {}},
      {"links_take", Runs::main_inline, {S::pending_link}, {}},
      {"notify_prefs", Runs::main_inline, {S::notify_state}, {}},
      {"general_prefs", Runs::main_inline, shell, {}},
      {"set_tray_unread", Runs::main_inline, shell, {flag("unread")}},
      {"set_general_prefs", Runs::main, shell, {rec("prefs", "GeneralPrefs")}},
      {"window_ready", Runs::main, shell, {}},
      {"clipboard_text", Runs::task, none, {}},

      // Session, account and security.
      {"auth_restore", Runs::task, core, {}},
      {"auth_state", Runs::task, core, {}},
      {"auth_sign_in", Runs::task, core, {text("login"), text("password")}},
      {"auth_sign_in_code", Runs::task, core, {text("code")}},
      {"auth_cancel_code", Runs::task, core, {}},
      {"auth_change_password", Runs::task, core, {opt("current", T::text), text("new")}},
      {"auth_sign_out", Runs::task, core, {opt("erase", T::boolean)}},
      {"delete_account", Runs::task, core, {text("password")}},
      {"signup_config", Runs::task, core, {}},
      {"signup_email",
       Runs::task,
       core,
       {text("email"), opt("inviteCode", T::text), req("locale", T::language)}},
      {"signup_verify", Runs::task, {S::core, S::signup_pending}, {text("email"), text("code")}},
      {"signup_waitlist", Runs::task, core, {text("email")}},
      {"signup_complete",
       Runs::task,
       {S::core, S::signup_pending},
       {text("username"), text("displayName"), text("password"), req("locale", T::language)}},
      {"password_forgot", Runs::task, core, {text("email"), req("locale", T::language)}},
      {"password_reset", Runs::task, core, {text("email"), text("code"), text("newPassword")}},
      {"security_sessions", Runs::task, core, {}},
      {"security_revoke", Runs::task, core, {uuid("sessionId")}},
      {"totp_setup", Runs::task, core, {}},
      {"totp_enable", Runs::task, core, {text("code")}},
      {"totp_disable", Runs::task, core, {text("password"), text("code")}},
      {"set_locale", Runs::task, core, {req("locale", T::language)}},
      {"set_last_seen_visible", Runs::task, core, {flag("on")}},
      {"set_privacy", Runs::task, core, {rec("change", "PrivacyChange")}},
      {"set_display_name", Runs::task, core, {text("name")}},
      {"change_username", Runs::task, core, {text("username")}},
      {"check_username", Runs::task, core, {text("username")}},
      {"set_phone", Runs::task, core, {text("phone")}},
      {"set_status", Runs::task, core, {opt_rec("status", "CustomStatus")}},

      // Local store and file cache.
      {"files_cached", Runs::task, core, {req("attachmentIds", T::uuid_list)}},

      // Conversation list, timeline and sync.
      {"chat_nudge", Runs::main, core, {}},
      {"chat_snapshot", Runs::task, core, {}},
      {"chat_refresh", Runs::task, core, {}},
      {"chat_open", Runs::task, core, {conv()}},
      {"chat_close", Runs::task, core, {}},
      {"chat_load_older", Runs::task, core, {conv()}},
      {"chat_load_newer", Runs::task, core, {conv()}},
      {"chat_load_latest", Runs::task, core, {conv()}},
      {"chat_jump_to", Runs::task, core, {conv(), req("seq", T::integer)}},
      {"chat_shared",
       Runs::task,
       core,
       {conv(), pick("kind", {"media", "files", "voice", "links"}), opt("beforeSeq", T::integer)}},
      {"chat_pins", Runs::task, core, {conv()}},
      {"chat_mark_read", Runs::task, core, {conv(), req("seq", T::integer)}},
      // Any word: one this version does not know counts as plain typing.
      {"chat_typing", Runs::task, core, {conv(), opt("action", T::text)}},
      {"chat_receipts",
       Runs::task,
       core,
       {uuid("messageId"), opt_pick("tab", {"read", "not_read"}), opt("cursor", T::text),
        opt("countsOnly", T::boolean)}},
      {"chat_load_details", Runs::task, core, {req("conversationIds", T::uuid_list)}},
      {"chat_search", Runs::task, core, {rec("query", "SearchQuery")}},
      {"chat_saved", Runs::task, core, {}},
      {"users_get", Runs::task, core, {uuid("userId")}},
      {"users_search", Runs::task, core, {text("query")}},

      // Messages and membership.
      {"chat_send",
       Runs::task,
       core,
       {conv(), uuid("clientMsgId"), text("body"), rec("options", "SendOptions")}},
      {"chat_retry", Runs::task, core, {uuid("clientMsgId")}},
      {"chat_discard", Runs::task, core, {uuid("clientMsgId")}},
      {"chat_edit", Runs::task, core, {uuid("messageId"), text("body")}},
      {"chat_delete", Runs::task, core, {uuid("messageId")}},
      {"chat_forward",
       Runs::task,
       core,
       {uuid("to"), {"items", T::record_list, false, {}, "ForwardItem"}, flag("silent")}},
      {"chat_react", Runs::task, core, {uuid("messageId"), text("emoji"), flag("on")}},
      {"chat_pin", Runs::task, core, {uuid("messageId"), flag("on")}},
      {"chat_save_draft", Runs::task, core, {conv(), rec("draft", "DraftRequest")}},
      {"chat_change_settings", Runs::task, core, {conv(), rec("change", "ChatSettingsChange")}},
      {"chat_create_group", Runs::task, core, {text("title"), req("memberIds", T::uuid_list)}},
      {"chat_start_dm", Runs::task, core, {uuid("userId")}},
      {"chat_rename", Runs::task, core, {conv(), text("title")}},
      {"chat_add_members", Runs::task, core, {conv(), req("userIds", T::uuid_list)}},
      {"chat_remove_member", Runs::task, core, {conv(), uuid("userId")}},
      {"chat_leave", Runs::task, core, {conv()}},
      {"chat_set_member_admin", Runs::task, core, {conv(), uuid("userId"), flag("admin")}},
      {"chat_transfer_ownership", Runs::task, core, {conv(), uuid("userId")}},
      {"chat_restrict_member",
       Runs::task,
       core,
       {conv(), uuid("userId"), opt("seconds", T::uint32)}},
      {"chat_unrestrict_member", Runs::task, core, {conv(), uuid("userId")}},
      {"chat_update_moderation", Runs::task, core, {conv(), rec("update", "ModerationUpdate")}},

      // Threads, scheduled messages, deletion, folders and invites.
      {"chat_threads",
       Runs::task,
       core,
       {opt("conversationId", T::uuid), opt("cursor", T::text), opt("unreadOnly", T::boolean)}},
      {"chat_open_thread", Runs::task, core, {uuid("rootId"), opt("aroundSeq", T::integer)}},
      {"chat_load_thread", Runs::task, core, {uuid("rootId"), flag("older")}},
      {"chat_close_thread", Runs::task, core, {}},
      {"chat_follow_thread", Runs::task, core, {conv(), uuid("rootId"), flag("following")}},
      {"chat_read_thread", Runs::task, core, {uuid("rootId"), req("seq", T::integer)}},
      {"chat_delete_group", Runs::task, core, {conv()}},
      {"chat_clear", Runs::task, core, {conv(), flag("forBoth")}},
      {"chat_hide_messages", Runs::task, core, {conv(), req("ids", T::uuid_list)}},
      {"chat_delete_many", Runs::task, core, {conv(), req("ids", T::uuid_list)}},
      {"chat_scheduled", Runs::task, core, {conv()}},
      {"chat_reschedule", Runs::task, core, {uuid("id"), text("sendAt")}},
      {"chat_edit_scheduled", Runs::task, core, {uuid("id"), text("body")}},
      {"chat_cancel_scheduled", Runs::task, core, {uuid("id")}},
      {"chat_send_scheduled_now", Runs::task, core, {uuid("id")}},
      {"folders_refresh", Runs::task, core, {}},
      {"folder_create", Runs::task, core, {rec("def", "FolderInput")}},
      {"folder_update", Runs::task, core, {uuid("id"), rec("def", "FolderInput")}},
      {"folder_delete", Runs::task, core, {uuid("id")}},
      {"folders_reorder", Runs::task, core, {req("ids", T::uuid_list)}},
      {"chat_set_pins", Runs::task, core, {opt("folderId", T::uuid), req("chatIds", T::uuid_list)}},
      {"chat_mark_unread", Runs::task, core, {conv(), flag("unread")}},
      {"chat_archive", Runs::task, core, {conv(), flag("on")}},
      {"my_invites", Runs::task, core, {}},
      {"create_invite", Runs::task, core, {}},
      {"revoke_invite", Runs::task, core, {text("code")}},

      // Files, photos and transfers. `files_limits` reaches the core through the application.
      {"files_limits", Runs::main, none, {}},
      {"files_stage_bytes", Runs::main, staging, {req("request", T::raw_request)}},
      {"files_unstage", Runs::main, staging, {uuid("token")}},
      {"file_cancel_download", Runs::main, core, {uuid("attachmentId")}},
      {"file_reveal", Runs::main, staging, {uuid("attachmentId")}},
      {"chat_send_file",
       Runs::task,
       core_staging,
       {conv(), uuid("clientMsgId"), uuid("token"), opt("caption", T::text),
        rec("options", "SendOptions")}},
      {"chat_send_album",
       Runs::task,
       core_staging,
       {conv(), uuid("clientMsgId"), req("tokens", T::uuid_list), opt("caption", T::text),
        rec("options", "SendOptions")}},
      {"chat_send_voice",
       Runs::task,
       core_staging,
       {conv(), uuid("clientMsgId"), uuid("token"), req("durationMs", T::integer),
        rec("options", "SendOptions")}},
      {"file_fetch", Runs::task, core, {uuid("attachmentId")}},
      {"file_save", Runs::task, core_staging, {uuid("attachmentId"), text("filename")}},
      {"files_pick", Runs::task, staging, {}},
      {"photo_pick", Runs::task, staging, {}},
      {"photo_set", Runs::task, core_staging, {text("kind"), uuid("id"), uuid("token")}},
      {"photo_remove", Runs::task, core, {text("kind"), uuid("id")}},

      // Stickers, sticker import and link previews.
      {"chat_link_preview", Runs::task, core, {text("text")}},
      {"chat_send_sticker",
       Runs::task,
       core,
       {conv(), uuid("clientMsgId"), uuid("stickerId"), rec("options", "SendOptions")}},
      {"sticker_add", Runs::task, core_staging, {uuid("packId"), uuid("token"), text("emoji")}},
      {"sticker_delete", Runs::task, core, {uuid("id")}},
      {"sticker_set_emoji", Runs::task, core, {uuid("id"), text("emoji")}},
      {"sticker_pick", Runs::task, staging, {}},
      {"stickers_reorder", Runs::task, core, {req("ids", T::uuid_list)}},
      {"sticker_pack_added", Runs::task, core, {uuid("id"), flag("on")}},
      {"sticker_pack_order", Runs::task, core, {uuid("id"), req("ids", T::uuid_list)}},
      {"sticker_pack_delete", Runs::task, core, {uuid("id")}},
      {"sticker_pack_update",
       Runs::task,
       core,
       {uuid("id"), opt("title", T::text), {"visibility", T::choice, true, visibility, {}}}},
      {"sticker_pack_create",
       Runs::task,
       core,
       {text("title"), {"visibility", T::choice, false, visibility, {}}}},
      {"sticker_pack", Runs::task, core, {uuid("id")}},
      {"sticker_info", Runs::task, core, {uuid("id")}},
      {"sticker_packs_browse", Runs::task, core, {opt("query", T::text)}},
      {"stickers_refresh", Runs::task, core, {}},
      {"sticker_import_telegram",
       Runs::task,
       core,
       {text("link"), text("token"), {"visibility", T::choice, false, visibility, {}}}},

      // Spaces, channels and safety.
      {"chat_members_page", Runs::task, core, {conv(), text("query"), opt("cursor", T::text)}},
      {"channel_join", Runs::task, core, {conv()}},
      {"channel_create", Runs::task, core, {uuid("spaceId"), rec("channel", "NewChannel")}},
      {"space_leave", Runs::task, core, {uuid("spaceId")}},
      {"space_join", Runs::task, core, {uuid("spaceId")}},
      {"space_update",
       Runs::task,
       core,
       {uuid("spaceId"), opt("name", T::text), opt("icon", T::text)}},
      {"space_create",
       Runs::task,
       core,
       {text("name"), opt("icon", T::text), flag("open"), req("memberIds", T::uuid_list),
        opt("company", T::boolean)}},
      {"space_set_role", Runs::task, core, {uuid("spaceId"), uuid("userId"), text("role")}},
      {"space_remove_member", Runs::task, core, {uuid("spaceId"), uuid("userId")}},
      {"space_add_members", Runs::task, core, {uuid("spaceId"), req("userIds", T::uuid_list)}},
      {"space_members", Runs::task, core, {uuid("spaceId"), text("query"), opt("cursor", T::text)}},
      {"space_get", Runs::task, core, {uuid("spaceId")}},
      {"space_channels",
       Runs::task,
       core,
       {uuid("spaceId"), text("query"), opt("cursor", T::text)}},
      {"spaces_browse", Runs::task, core, {text("query"), opt("cursor", T::text)}},
      {"spaces_refresh", Runs::task, core, {}},
      {"report_send", Runs::task, core, {rec("draft", "ReportDraft")}},
      {"report_preview", Runs::task, core, {rec("draft", "ReportDraft")}},
      {"chat_accept_request", Runs::task, core, {conv()}},
      {"chat_decline_request", Runs::task, core, {conv()}},
      {"people_block", Runs::task, core, {uuid("userId")}},
      {"people_unblock", Runs::task, core, {uuid("userId")}},
      {"people_blocks", Runs::task, core, {}},
      {"people_add_contact", Runs::task, core, {uuid("userId")}},
      {"people_remove_contact", Runs::task, core, {uuid("userId")}},
      {"people_contacts", Runs::task, core, {}},
      {"people_my_link", Runs::task, core, {}},
      {"people_my_link_qr", Runs::task, core, {}},
      {"people_find", Runs::task, core, {text("query")}},

      // Calls and the call window; the call window's state comes through the application.
      {"call_start", Runs::task, core, {conv(), flag("video")}},
      {"call_start_group", Runs::task, core, {conv(), flag("video")}},
      {"call_join", Runs::task, core, {uuid("callId")}},
      {"call_decline", Runs::task, core, {uuid("callId")}},
      {"call_leave", Runs::task, core, {uuid("callId")}},
      {"call_abandon", Runs::task, core, {}},
      {"call_keys", Runs::task, core, {uuid("callId")}},
      {"call_live", Runs::task, core, {conv()}},
      {"call_mute",
       Runs::task,
       core,
       {uuid("callId"),
        uuid("userId"),
        {"sources", T::choice_list, false, {"microphone", "camera", "screen_share"}, {}}}},
      {"call_remove", Runs::task, core, {uuid("callId"), uuid("userId")}},
      {"call_peer", Runs::task, core, {conv()}},
      {"call_window_start",
       Runs::task,
       none,
       {conv(), flag("video"), opt("group", T::boolean), opt_rec("chat", "ChatLook")}},
      {"call_window_join", Runs::task, none, {rec("call", "Call"), opt_rec("chat", "ChatLook")}},
      {"call_window_take", Runs::task, none, {}},
      {"call_window_mode",
       Runs::task,
       none,
       {pick("mode", {"ring", "full", "mini"}), flag("video")}},
      {"call_window_show", Runs::task, none, {}},
      {"call_window_close", Runs::task, none, {}},

      // Encrypted chats.
      {"e2e_start", Runs::task, core, {conv()}},
      {"e2e_remove_device", Runs::task, core, {uuid("deviceId")}},
      {"e2e_chat_people", Runs::task, core, {conv()}},
      {"e2e_my_devices", Runs::task, core, {}},
      {"e2e_recover", Runs::task, core, {text("words")}},
      {"e2e_finish_setup", Runs::task, core, {req("typed", T::index_word_pairs)}},
      {"e2e_begin_setup", Runs::task, core, {}},
      {"e2e_accept_key_change", Runs::task, core, {conv()}},
      {"e2e_start_over", Runs::task, core, {text("password")}},
      {"e2e_required", Runs::task, core, {}},
      {"e2e_status", Runs::task, core, {}},
      {"chat_vote", Runs::task, core, {uuid("messageId"), req("choices", T::integer_list)}},
      {"chat_send_poll",
       Runs::task,
       core,
       {conv(), text("question"), req("options", T::text_list), flag("multi")}},

      // Device linking.
      {"e2e_link_begin", Runs::task, core, {}},
      {"e2e_link_step", Runs::task, core, {}},
      {"e2e_link_moved", Runs::task, core, {}},
      {"e2e_link_cancel", Runs::task, core, {}},
      {"e2e_links", Runs::task, core, {}},
      {"e2e_link_offer", Runs::task, core, {uuid("linkId"), opt("words", T::text)}},
      {"e2e_link_approve", Runs::task, core, {uuid("linkId"), text("code"), opt("words", T::text)}},
      {"e2e_link_approve_step", Runs::task, core, {}},
      {"e2e_link_abort", Runs::task, core, {}},

      // Desktop integration.
      {"set_notify_prefs", Runs::main, {S::notify_state}, {rec("prefs", "NotifyPrefs")}},
      {"preview_sound", Runs::main, none, {text("name")}},
      {"update_check", Runs::task, none, {opt("required", T::text)}},
      {"update_restart", Runs::main, none, {}},
      {"open_legal", Runs::main, none, {text("page"), text("lang")}},
      {"open_link", Runs::main, none, {text("url")}},
      {"open_contact", Runs::main, none, {text("kind"), text("value")}},
  };
}

// Commands bucketed by name length, so a lookup compares only names of the right length.
struct ByLength {
  std::array<std::vector<const CommandSpec*>, max_command_name_bytes + 1> buckets;
};

const ByLength& by_length() {
  static const ByLength index = [] {
    ByLength out;
    for (const CommandSpec& spec : command_table()) out.buckets[spec.name.size()].push_back(&spec);
    return out;
  }();
  return index;
}

}  // namespace

std::string_view state_argument_name(SharedState state) {
  switch (state) {
    case SharedState::core:
      return "core";
    case SharedState::shell:
      return "shell";
    case SharedState::staging:
      return "staging";
    case SharedState::signup_pending:
      return "pending";
    case SharedState::notify_state:
      return "sink";
    case SharedState::pending_link:
      return "pending";
  }
  return "state";
}

std::span<const CommandSpec> command_table() {
  static const std::vector<CommandSpec> table = build_table();
  return table;
}

const CommandSpec* find_command(std::string_view name) {
  if (name.size() < min_command_name_bytes || name.size() > max_command_name_bytes) return nullptr;
  for (const CommandSpec* spec : by_length().buckets[name.size()]) {
    if (spec->name == name) return spec;
  }
  return nullptr;
}

}  // namespace zelto::desktop
