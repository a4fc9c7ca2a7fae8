/*
 * Builds the client's error codes with one macro list that is expanded twice, each time with a
 * different macro passed in as X. The first pass turns the entries into string constants, and the
 * second puts those constants, in list order, into the array `all`. Both happen at compile time,
 * so nothing is set up or freed while the program runs. To add a code, add an entry to the list
 * and nothing else. Every line of the list but the last must end in a backslash, the spacer lines
 * between groups too, or the macro would stop there.
 */
#pragma once
// Every error code the client makes or acts on itself. Codes the server sends pass through
// unchanged whether or not they are listed here; the page holds a text for most of them.

#include <array>
#include <string_view>

// The one list of the codes: each entry makes its constant below, and `all` is made from the
// same entries, so no code can be in one and missing from the other.
#define ZELTO_ERROR_CODES(X)                                                  \
  X(account_delete_admin, "account.delete_admin")                             \
  X(account_delete_held, "account.delete_held")                               \
  X(account_delete_unavailable, "account.delete_unavailable")                 \
  X(account_deleted, "account.deleted")                                       \
                                                                              \
  X(album_files_only, "album.files_only")                                     \
  X(album_size, "album.size")                                                 \
                                                                              \
  X(auth_account_disabled, "auth.account_disabled")                           \
  X(auth_account_locked, "auth.account_locked")                               \
  X(auth_forbidden, "auth.forbidden")                                         \
  X(auth_invalid_code, "auth.invalid_code")                                   \
  X(auth_invalid_credentials, "auth.invalid_credentials")                     \
  X(auth_mfa_token_invalid, "auth.mfa_token_invalid")                         \
  X(auth_session_revoked, "auth.session_revoked")                             \
  X(auth_unauthenticated, "auth.unauthenticated")                             \
                                                                              \
  X(block_self, "block.self")                                                 \
                                                                              \
  X(call_e2e_not_ready, "call.e2e_not_ready")                                 \
  X(call_not_allowed, "call.not_allowed")                                     \
  X(call_not_found, "call.not_found")                                         \
                                                                              \
  X(channel_name_taken, "channel.name_taken")                                 \
                                                                              \
  X(chat_encrypted, "chat.encrypted")                                         \
                                                                              \
  X(client_config, "client.config")                                           \
  X(client_ipc, "client.ipc")                                                 \
  X(client_protocol, "client.protocol")                                       \
  X(client_save_failed, "client.save_failed")                                 \
  X(client_storage, "client.storage")                                         \
  X(client_unavailable, "client.unavailable")                                 \
  X(client_wrong_state, "client.wrong_state")                                 \
                                                                              \
  X(conversation_admins_only, "conversation.admins_only")                     \
  X(conversation_archived, "conversation.archived")                           \
  X(conversation_cannot_restrict_admin, "conversation.cannot_restrict_admin") \
  X(conversation_clear_both_disabled, "conversation.clear_both_disabled")     \
  X(conversation_clear_both_dm_only, "conversation.clear_both_dm_only")       \
  X(conversation_delete_group_only, "conversation.delete_group_only")         \
  X(conversation_not_found, "conversation.not_found")                         \
  X(conversation_post_forbidden, "conversation.post_forbidden")               \
  X(conversation_restricted, "conversation.restricted")                       \
  X(conversation_slow_mode, "conversation.slow_mode")                         \
  X(conversation_title_invalid, "conversation.title_invalid")                 \
                                                                              \
  X(download_cancelled, "download.cancelled")                                 \
                                                                              \
  X(e2e_already_set_up, "e2e.already_set_up")                                 \
  X(e2e_already_started, "e2e.already_started")                               \
  X(e2e_cancelled, "e2e.cancelled")                                           \
  X(e2e_device_not_registered, "e2e.device_not_registered")                   \
  X(e2e_device_revoked, "e2e.device_revoked")                                 \
  X(e2e_epoch_conflict, "e2e.epoch_conflict")                                 \
  X(e2e_file, "e2e.file")                                                     \
  X(e2e_file_damaged, "e2e.file_damaged")                                     \
  X(e2e_group_mismatch, "e2e.group_mismatch")                                 \
  X(e2e_key_changed, "e2e.key_changed")                                       \
  X(e2e_link_broken, "e2e.link_broken")                                       \
  X(e2e_link_code_format, "e2e.link_code_format")                             \
  X(e2e_link_needs_code, "e2e.link_needs_code")                               \
  X(e2e_link_not_found, "e2e.link_not_found")                                 \
  X(e2e_link_wrong_code, "e2e.link_wrong_code")                               \
  X(e2e_local, "e2e.local")                                                   \
  X(e2e_members_not_ready, "e2e.members_not_ready")                           \
  X(e2e_need_keys, "e2e.need_keys")                                           \
  X(e2e_need_recovery_words, "e2e.need_recovery_words")                       \
  X(e2e_needs_setup, "e2e.needs_setup")                                       \
  X(e2e_no_device, "e2e.no_device")                                           \
  X(e2e_no_recovery, "e2e.no_recovery")                                       \
  X(e2e_not_allowed, "e2e.not_allowed")                                       \
  X(e2e_not_encrypted, "e2e.not_encrypted")                                   \
  X(e2e_not_found, "e2e.not_found")                                           \
  X(e2e_not_ready, "e2e.not_ready")                                           \
  X(e2e_off, "e2e.off")                                                       \
  X(e2e_own_key_mismatch, "e2e.own_key_mismatch")                             \
  X(e2e_recovery_stale, "e2e.recovery_stale")                                 \
  X(e2e_required, "e2e.required")                                             \
  X(e2e_server_unencrypted, "e2e.server_unencrypted")                         \
  X(e2e_too_many_devices, "e2e.too_many_devices")                             \
  X(e2e_too_many_links, "e2e.too_many_links")                                 \
  X(e2e_unavailable, "e2e.unavailable")                                       \
  X(e2e_wrong_words, "e2e.wrong_words")                                       \
                                                                              \
  X(file_blocked, "file.blocked")                                             \
  X(file_changed, "file.changed")                                             \
  X(file_corrupt, "file.corrupt")                                             \
  X(file_disk_full_or_locked, "file.disk_full_or_locked")                     \
  X(file_empty, "file.empty")                                                 \
  X(file_infected, "file.infected")                                           \
  X(file_missing, "file.missing")                                             \
  X(file_no_access, "file.no_access")                                         \
  X(file_no_cache, "file.no_cache")                                           \
  X(file_not_a_file, "file.not_a_file")                                       \
  X(file_not_cached, "file.not_cached")                                       \
  X(file_not_found, "file.not_found")                                         \
  X(file_not_inline, "file.not_inline")                                       \
  X(file_not_ready, "file.not_ready")                                         \
  X(file_not_saved, "file.not_saved")                                         \
  X(file_not_staged, "file.not_staged")                                       \
  X(file_over_ceiling, "file.over_ceiling")                                   \
  X(file_rejected, "file.rejected")                                           \
  X(file_too_large, "file.too_large")                                         \
  X(file_too_many_pending, "file.too_many_pending")                           \
  X(file_too_many_staged, "file.too_many_staged")                             \
  X(file_type_blocked, "file.type_blocked")                                   \
  X(file_unreadable, "file.unreadable")                                       \
  X(file_upload_incomplete, "file.upload_incomplete")                         \
                                                                              \
  X(folders_changed, "folders.changed")                                       \
  X(folders_icon_invalid, "folders.icon_invalid")                             \
  X(folders_name_invalid, "folders.name_invalid")                             \
  X(folders_not_found, "folders.not_found")                                   \
  X(folders_order_mismatch, "folders.order_mismatch")                         \
  X(folders_too_many, "folders.too_many")                                     \
  X(folders_too_many_chats, "folders.too_many_chats")                         \
  X(folders_too_many_spaces, "folders.too_many_spaces")                       \
  X(folders_type_invalid, "folders.type_invalid")                             \
                                                                              \
  X(forward_count, "forward.count")                                           \
  X(forward_invalid, "forward.invalid")                                       \
  X(forward_not_allowed, "forward.not_allowed")                               \
                                                                              \
  X(invites_frozen, "invites.frozen")                                         \
  X(invites_invalid, "invites.invalid")                                       \
  X(invites_none_left, "invites.none_left")                                   \
  X(invites_used, "invites.used")                                             \
                                                                              \
  X(mail_unavailable, "mail.unavailable")                                     \
                                                                              \
  X(member_not_allowed, "member.not_allowed")                                 \
                                                                              \
  X(mention_all_forbidden, "mention.all_forbidden")                           \
                                                                              \
  X(message_delete_window_expired, "message.delete_window_expired")           \
  X(message_deleted, "message.deleted")                                       \
  X(message_edit_window_expired, "message.edit_window_expired")               \
  X(message_empty, "message.empty")                                           \
  X(message_not_found, "message.not_found")                                   \
  X(message_not_own, "message.not_own")                                       \
  X(message_quote_invalid, "message.quote_invalid")                           \
  X(message_quote_not_found, "message.quote_not_found")                       \
  X(message_quote_without_reply, "message.quote_without_reply")               \
  X(message_reply_invalid, "message.reply_invalid")                           \
  X(message_sticker_text, "message.sticker_text")                             \
  X(message_too_long, "message.too_long")                                     \
                                                                              \
  X(network_offline, "network.offline")                                       \
  X(network_server_unavailable, "network.server_unavailable")                 \
  X(network_timeout, "network.timeout")                                       \
  X(network_tls, "network.tls")                                               \
                                                                              \
  X(password_contains_username, "password.contains_username")                 \
  X(password_current_wrong, "password.current_wrong")                         \
  X(password_too_long, "password.too_long")                                   \
  X(password_too_short, "password.too_short")                                 \
  X(password_unchanged, "password.unchanged")                                 \
                                                                              \
  X(photo_too_large, "photo.too_large")                                       \
  X(photo_type_invalid, "photo.type_invalid")                                 \
  X(photo_unreadable, "photo.unreadable")                                     \
                                                                              \
  X(pin_limit, "pin.limit")                                                   \
  X(pin_not_allowed, "pin.not_allowed")                                       \
                                                                              \
  X(pins_duplicate, "pins.duplicate")                                         \
  X(pins_excluded, "pins.excluded")                                           \
                                                                              \
  X(poll_encrypted_only, "poll.encrypted_only")                               \
  X(poll_not_found, "poll.not_found")                                         \
  X(poll_option_too_long, "poll.option_too_long")                             \
  X(poll_options_count, "poll.options_count")                                 \
  X(poll_options_repeat, "poll.options_repeat")                               \
  X(poll_question_invalid, "poll.question_invalid")                           \
                                                                              \
  X(privacy_messages, "privacy.messages")                                     \
                                                                              \
  X(rate_limited, "rate_limited")                                             \
                                                                              \
  X(reaction_emoji_invalid, "reaction.emoji_invalid")                         \
  X(reaction_invalid, "reaction.invalid")                                     \
  X(reaction_limit, "reaction.limit")                                         \
  X(reaction_not_allowed, "reaction.not_allowed")                             \
  X(reaction_too_many, "reaction.too_many")                                   \
                                                                              \
  X(realtime_ticket_invalid, "realtime.ticket_invalid")                       \
                                                                              \
  X(receipts_disabled, "receipts.disabled")                                   \
                                                                              \
  X(report_comment_too_long, "report.comment_too_long")                       \
  X(report_messages, "report.messages")                                       \
  X(report_reason, "report.reason")                                           \
  X(report_self, "report.self")                                               \
  X(report_target, "report.target")                                           \
  X(report_too_large, "report.too_large")                                     \
                                                                              \
  X(request_call, "request.call")                                             \
  X(request_invalid, "request.invalid")                                       \
  X(request_not_found, "request.not_found")                                   \
  X(request_pending, "request.pending")                                       \
  X(request_too_large, "request.too_large")                                   \
                                                                              \
  X(scheduled_already_sent, "scheduled.already_sent")                         \
  X(scheduled_delay_invalid, "scheduled.delay_invalid")                       \
  X(scheduled_hold_not_editable, "scheduled.hold_not_editable")               \
  X(scheduled_in_past, "scheduled.in_past")                                   \
  X(scheduled_no_change, "scheduled.no_change")                               \
  X(scheduled_not_found, "scheduled.not_found")                               \
  X(scheduled_too_far, "scheduled.too_far")                                   \
  X(scheduled_too_many, "scheduled.too_many")                                 \
  X(scheduled_when_required, "scheduled.when_required")                       \
                                                                              \
  X(server_error, "server.error")                                             \
  X(server_unexpected, "server.unexpected")                                   \
                                                                              \
  X(settings_archived, "settings.archived")                                   \
  X(settings_too_many_pinned, "settings.too_many_pinned")                     \
                                                                              \
  X(signup_address_limit, "signup.address_limit")                             \
  X(signup_closed, "signup.closed")                                           \
  X(signup_code_invalid, "signup.code_invalid")                               \
  X(signup_invite_invalid, "signup.invite_invalid")                           \
  X(signup_invite_required, "signup.invite_required")                         \
  X(signup_terms_required, "signup.terms_required")                           \
  X(signup_token_invalid, "signup.token_invalid")                             \
  X(signup_unavailable, "signup.unavailable")                                 \
  X(signup_waitlist_closed, "signup.waitlist_closed")                         \
                                                                              \
  X(space_archived, "space.archived")                                         \
  X(space_company_exists, "space.company_exists")                             \
  X(space_company_membership, "space.company_membership")                     \
  X(space_last_owner, "space.last_owner")                                     \
  X(space_not_found, "space.not_found")                                       \
  X(space_not_member, "space.not_member")                                     \
                                                                              \
  X(status_emoji_invalid, "status.emoji_invalid")                             \
  X(status_empty, "status.empty")                                             \
  X(status_expires_in_past, "status.expires_in_past")                         \
  X(status_expires_too_late, "status.expires_too_late")                       \
  X(status_text_too_long, "status.text_too_long")                             \
                                                                              \
  X(sticker_add_pack_first, "sticker.add_pack_first")                         \
  X(sticker_bad_format, "sticker.bad_format")                                 \
  X(sticker_bad_size, "sticker.bad_size")                                     \
  X(sticker_dimensions_invalid, "sticker.dimensions_invalid")                 \
  X(sticker_emoji_invalid, "sticker.emoji_invalid")                           \
  X(sticker_format_invalid, "sticker.format_invalid")                         \
  X(sticker_no_alpha, "sticker.no_alpha")                                     \
  X(sticker_not_found, "sticker.not_found")                                   \
  X(sticker_not_schedulable, "sticker.not_schedulable")                       \
  X(sticker_resend, "sticker.resend")                                         \
  X(sticker_too_large, "sticker.too_large")                                   \
  X(sticker_too_long, "sticker.too_long")                                     \
  X(sticker_unreadable, "sticker.unreadable")                                 \
  X(sticker_upload_encrypted, "sticker.upload_encrypted")                     \
  X(sticker_webm, "sticker.webm")                                             \
                                                                              \
  X(sticker_pack_full, "sticker_pack.full")                                   \
  X(sticker_pack_not_found, "sticker_pack.not_found")                         \
  X(sticker_pack_not_owner, "sticker_pack.not_owner")                         \
  X(sticker_pack_private, "sticker_pack.private")                             \
  X(sticker_pack_title_invalid, "sticker_pack.title_invalid")                 \
  X(sticker_pack_too_many, "sticker_pack.too_many")                           \
  X(sticker_pack_visibility_invalid, "sticker_pack.visibility_invalid")       \
                                                                              \
  X(stickers_order_invalid, "stickers.order_invalid")                         \
  X(stickers_picker_full, "stickers.picker_full")                             \
                                                                              \
  X(telegram_busy, "telegram.busy")                                           \
  X(telegram_link_invalid, "telegram.link_invalid")                           \
  X(telegram_not_stickers, "telegram.not_stickers")                           \
  X(telegram_nothing_imported, "telegram.nothing_imported")                   \
  X(telegram_pack_not_found, "telegram.pack_not_found")                       \
  X(telegram_token_invalid, "telegram.token_invalid")                         \
  X(telegram_unreachable, "telegram.unreachable")                             \
                                                                              \
  X(thread_also_without_root, "thread.also_without_root")                     \
  X(thread_cursor_invalid, "thread.cursor_invalid")                           \
  X(thread_not_allowed, "thread.not_allowed")                                 \
  X(thread_reply_outside, "thread.reply_outside")                             \
  X(thread_root_invalid, "thread.root_invalid")                               \
                                                                              \
  X(totp_already_enabled, "totp.already_enabled")                             \
  X(totp_not_enabled, "totp.not_enabled")                                     \
  X(totp_not_started, "totp.not_started")                                     \
                                                                              \
  X(user_blocked, "user.blocked")                                             \
  X(user_display_name_invalid, "user.display_name_invalid")                   \
  X(user_not_found, "user.not_found")                                         \
  X(user_phone_invalid, "user.phone_invalid")                                 \
  X(user_privacy_invalid, "user.privacy_invalid")                             \
  X(user_username_held, "user.username_held")                                 \
  X(user_username_invalid, "user.username_invalid")                           \
  X(user_username_locked, "user.username_locked")                             \
  X(user_username_taken, "user.username_taken")                               \
  X(user_username_too_soon, "user.username_too_soon")                         \
                                                                              \
  X(voice_duration_invalid, "voice.duration_invalid")                         \
  X(voice_type_invalid, "voice.type_invalid")

namespace zelto::core::codes {

// The semicolon belongs to this macro because the list puts nothing between its entries.
// X(auth_forbidden, "auth.forbidden") becomes a constant auth_forbidden holding "auth.forbidden".
// The name is given apart from the text since an identifier can't hold a dot, and it can't be
// turned back into the text: sticker_pack_full stands for "sticker_pack.full", where one
// underscore is real and the other replaces a dot. `inline` gives the whole program one object per
// code, however many sources include this header. The views point at string literals, so they stay
// valid for the life of the process.
#define ZELTO_ERROR_CODE_CONSTANT(name, text) inline constexpr std::string_view name = text;
// Has to come before `all`, whose initialisers are the names declared here. Two entries with the
// same name stop the build as a redefinition, but two names given the same text compile without
// complaint and put that text in `all` twice. A name must also be free within this namespace, so
// neither a C++ keyword nor `all` can serve as one. The array takes its element type and its
// length from the entries, and the comma left after the last name is allowed in a braced list, so
// no count needs to be kept in step.
ZELTO_ERROR_CODES(ZELTO_ERROR_CODE_CONSTANT)
#undef ZELTO_ERROR_CODE_CONSTANT

#define ZELTO_ERROR_CODE_NAME(name, text) name,
inline constexpr std::array all{ZELTO_ERROR_CODES(ZELTO_ERROR_CODE_NAME)};
#undef ZELTO_ERROR_CODE_NAME

}  // namespace zelto::core::codes
