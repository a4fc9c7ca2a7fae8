#pragma once
// Every error code the client makes or acts on itself. Codes the server sends pass through
// unchanged whether or not they are listed here; the page holds a text for most of them.

#include <array>
#include <string_view>

namespace zelto::core::codes {

inline constexpr std::string_view account_delete_admin = "account.delete_admin";
inline constexpr std::string_view account_delete_held = "account.delete_held";
inline constexpr std::string_view account_delete_unavailable = "account.delete_unavailable";
inline constexpr std::string_view account_deleted = "account.deleted";

inline constexpr std::string_view album_files_only = "album.files_only";
inline constexpr std::string_view album_size = "album.size";

inline constexpr std::string_view auth_account_disabled = "auth.account_disabled";
inline constexpr std::string_view auth_account_locked = "auth.account_locked";
inline constexpr std::string_view auth_forbidden = "auth.forbidden";
inline constexpr std::string_view auth_invalid_code = "auth.invalid_code";
inline constexpr std::string_view auth_invalid_credentials = "auth.invalid_credentials";
inline constexpr std::string_view auth_mfa_token_invalid = "auth.mfa_token_invalid";
inline constexpr std::string_view auth_session_revoked = "auth.session_revoked";
inline constexpr std::string_view auth_unauthenticated = "auth.unauthenticated";

inline constexpr std::string_view block_self = "block.self";

inline constexpr std::string_view call_e2e_not_ready = "call.e2e_not_ready";
inline constexpr std::string_view call_not_allowed = "call.not_allowed";
inline constexpr std::string_view call_not_found = "call.not_found";

inline constexpr std::string_view channel_name_taken = "channel.name_taken";

inline constexpr std::string_view chat_encrypted = "chat.encrypted";

inline constexpr std::string_view client_config = "client.config";
inline constexpr std::string_view client_ipc = "client.ipc";
inline constexpr std::string_view client_protocol = "client.protocol";
inline constexpr std::string_view client_save_failed = "client.save_failed";
inline constexpr std::string_view client_storage = "client.storage";
inline constexpr std::string_view client_unavailable = "client.unavailable";
inline constexpr std::string_view client_wrong_state = "client.wrong_state";

inline constexpr std::string_view conversation_admins_only = "conversation.admins_only";
inline constexpr std::string_view conversation_archived = "conversation.archived";
inline constexpr std::string_view conversation_cannot_restrict_admin =
    "conversation.cannot_restrict_admin";
inline constexpr std::string_view conversation_clear_both_disabled =
    "conversation.clear_both_disabled";
inline constexpr std::string_view conversation_clear_both_dm_only =
    "conversation.clear_both_dm_only";
inline constexpr std::string_view conversation_delete_group_only = "conversation.delete_group_only";
inline constexpr std::string_view conversation_not_found = "conversation.not_found";
inline constexpr std::string_view conversation_post_forbidden = "conversation.post_forbidden";
inline constexpr std::string_view conversation_restricted = "conversation.restricted";
inline constexpr std::string_view conversation_slow_mode = "conversation.slow_mode";
inline constexpr std::string_view conversation_title_invalid = "conversation.title_invalid";

inline constexpr std::string_view download_cancelled = "download.cancelled";

inline constexpr std::string_view e2e_already_set_up = "e2e.already_set_up";
inline constexpr std::string_view e2e_already_started = "e2e.already_started";
inline constexpr std::string_view e2e_cancelled = "e2e.cancelled";
inline constexpr std::string_view e2e_device_not_registered = "e2e.device_not_registered";
inline constexpr std::string_view e2e_device_revoked = "e2e.device_revoked";
inline constexpr std::string_view e2e_epoch_conflict = "e2e.epoch_conflict";
inline constexpr std::string_view e2e_file = "e2e.file";
inline constexpr std::string_view e2e_file_damaged = "e2e.file_damaged";
inline constexpr std::string_view e2e_group_mismatch = "e2e.group_mismatch";
inline constexpr std::string_view e2e_key_changed = "e2e.key_changed";
inline constexpr std::string_view e2e_link_broken = "e2e.link_broken";
inline constexpr std::string_view e2e_link_code_format = "e2e.link_code_format";
inline constexpr std::string_view e2e_link_needs_code = "e2e.link_needs_code";
inline constexpr std::string_view e2e_link_not_found = "e2e.link_not_found";
inline constexpr std::string_view e2e_link_wrong_code = "e2e.link_wrong_code";
inline constexpr std::string_view e2e_local = "e2e.local";
inline constexpr std::string_view e2e_members_not_ready = "e2e.members_not_ready";
inline constexpr std::string_view e2e_need_keys = "e2e.need_keys";
inline constexpr std::string_view e2e_need_recovery_words = "e2e.need_recovery_words";
inline constexpr std::string_view e2e_needs_setup = "e2e.needs_setup";
inline constexpr std::string_view e2e_no_device = "e2e.no_device";
inline constexpr std::string_view e2e_no_recovery = "e2e.no_recovery";
inline constexpr std::string_view e2e_not_allowed = "e2e.not_allowed";
inline constexpr std::string_view e2e_not_encrypted = "e2e.not_encrypted";
inline constexpr std::string_view e2e_not_found = "e2e.not_found";
inline constexpr std::string_view e2e_not_ready = "e2e.not_ready";
inline constexpr std::string_view e2e_off = "e2e.off";
inline constexpr std::string_view e2e_own_key_mismatch = "e2e.own_key_mismatch";
inline constexpr std::string_view e2e_recovery_stale = "e2e.recovery_stale";
inline constexpr std::string_view e2e_required = "e2e.required";
inline constexpr std::string_view e2e_server_unencrypted = "e2e.server_unencrypted";
inline constexpr std::string_view e2e_too_many_devices = "e2e.too_many_devices";
inline constexpr std::string_view e2e_too_many_links = "e2e.too_many_links";
inline constexpr std::string_view e2e_unavailable = "e2e.unavailable";
inline constexpr std::string_view e2e_wrong_words = "e2e.wrong_words";

inline constexpr std::string_view file_blocked = "file.blocked";
inline constexpr std::string_view file_changed = "file.changed";
inline constexpr std::string_view file_corrupt = "file.corrupt";
inline constexpr std::string_view file_disk_full_or_locked = "file.disk_full_or_locked";
inline constexpr std::string_view file_empty = "file.empty";
inline constexpr std::string_view file_infected = "file.infected";
inline constexpr std::string_view file_missing = "file.missing";
inline constexpr std::string_view file_no_access = "file.no_access";
inline constexpr std::string_view file_no_cache = "file.no_cache";
inline constexpr std::string_view file_not_a_file = "file.not_a_file";
inline constexpr std::string_view file_not_cached = "file.not_cached";
inline constexpr std::string_view file_not_found = "file.not_found";
inline constexpr std::string_view file_not_inline = "file.not_inline";
inline constexpr std::string_view file_not_ready = "file.not_ready";
inline constexpr std::string_view file_not_saved = "file.not_saved";
inline constexpr std::string_view file_not_staged = "file.not_staged";
inline constexpr std::string_view file_over_ceiling = "file.over_ceiling";
inline constexpr std::string_view file_rejected = "file.rejected";
inline constexpr std::string_view file_too_large = "file.too_large";
inline constexpr std::string_view file_too_many_pending = "file.too_many_pending";
inline constexpr std::string_view file_too_many_staged = "file.too_many_staged";
inline constexpr std::string_view file_type_blocked = "file.type_blocked";
inline constexpr std::string_view file_unreadable = "file.unreadable";
inline constexpr std::string_view file_upload_incomplete = "file.upload_incomplete";

inline constexpr std::string_view folders_changed = "folders.changed";
inline constexpr std::string_view folders_icon_invalid = "folders.icon_invalid";
inline constexpr std::string_view folders_name_invalid = "folders.name_invalid";
inline constexpr std::string_view folders_not_found = "folders.not_found";
inline constexpr std::string_view folders_order_mismatch = "folders.order_mismatch";
inline constexpr std::string_view folders_too_many = "folders.too_many";
inline constexpr std::string_view folders_too_many_chats = "folders.too_many_chats";
inline constexpr std::string_view folders_too_many_spaces = "folders.too_many_spaces";
inline constexpr std::string_view folders_type_invalid = "folders.type_invalid";

inline constexpr std::string_view forward_count = "forward.count";
inline constexpr std::string_view forward_invalid = "forward.invalid";
inline constexpr std::string_view forward_not_allowed = "forward.not_allowed";

inline constexpr std::string_view invites_frozen = "invites.frozen";
inline constexpr std::string_view invites_invalid = "invites.invalid";
inline constexpr std::string_view invites_none_left = "invites.none_left";
inline constexpr std::string_view invites_used = "invites.used";

inline constexpr std::string_view mail_unavailable = "mail.unavailable";

inline constexpr std::string_view member_not_allowed = "member.not_allowed";

inline constexpr std::string_view mention_all_forbidden = "mention.all_forbidden";

inline constexpr std::string_view message_delete_window_expired = "message.delete_window_expired";
inline constexpr std::string_view message_deleted = "message.deleted";
inline constexpr std::string_view message_edit_window_expired = "message.edit_window_expired";
inline constexpr std::string_view message_empty = "message.empty";
inline constexpr std::string_view message_not_found = "message.not_found";
inline constexpr std::string_view message_not_own = "message.not_own";
inline constexpr std::string_view message_quote_invalid = "message.quote_invalid";
inline constexpr std::string_view message_quote_not_found = "message.quote_not_found";
inline constexpr std::string_view message_quote_without_reply = "message.quote_without_reply";
inline constexpr std::string_view message_reply_invalid = "message.reply_invalid";
inline constexpr std::string_view message_sticker_text = "message.sticker_text";
inline constexpr std::string_view message_too_long = "message.too_long";

inline constexpr std::string_view network_offline = "network.offline";
inline constexpr std::string_view network_server_unavailable = "network.server_unavailable";
inline constexpr std::string_view network_timeout = "network.timeout";
inline constexpr std::string_view network_tls = "network.tls";

inline constexpr std::string_view password_contains_username = "password.contains_username";
inline constexpr std::string_view password_current_wrong = "password.current_wrong";
inline constexpr std::string_view password_too_long = "password.too_long";
inline constexpr std::string_view password_too_short = "password.too_short";
inline constexpr std::string_view password_unchanged = "password.unchanged";

inline constexpr std::string_view photo_too_large = "photo.too_large";
inline constexpr std::string_view photo_type_invalid = "photo.type_invalid";
inline constexpr std::string_view photo_unreadable = "photo.unreadable";

inline constexpr std::string_view pin_limit = "pin.limit";
inline constexpr std::string_view pin_not_allowed = "pin.not_allowed";

inline constexpr std::string_view pins_duplicate = "pins.duplicate";
inline constexpr std::string_view pins_excluded = "pins.excluded";

inline constexpr std::string_view poll_encrypted_only = "poll.encrypted_only";
inline constexpr std::string_view poll_not_found = "poll.not_found";
inline constexpr std::string_view poll_option_too_long = "poll.option_too_long";
inline constexpr std::string_view poll_options_count = "poll.options_count";
inline constexpr std::string_view poll_options_repeat = "poll.options_repeat";
inline constexpr std::string_view poll_question_invalid = "poll.question_invalid";

inline constexpr std::string_view privacy_messages = "privacy.messages";

inline constexpr std::string_view rate_limited = "rate_limited";

inline constexpr std::string_view reaction_emoji_invalid = "reaction.emoji_invalid";
inline constexpr std::string_view reaction_invalid = "reaction.invalid";
inline constexpr std::string_view reaction_limit = "reaction.limit";
inline constexpr std::string_view reaction_not_allowed = "reaction.not_allowed";
inline constexpr std::string_view reaction_too_many = "reaction.too_many";

inline constexpr std::string_view realtime_ticket_invalid = "realtime.ticket_invalid";

inline constexpr std::string_view receipts_disabled = "receipts.disabled";

inline constexpr std::string_view report_comment_too_long = "report.comment_too_long";
inline constexpr std::string_view report_messages = "report.messages";
inline constexpr std::string_view report_reason = "report.reason";
inline constexpr std::string_view report_self = "report.self";
inline constexpr std::string_view report_target = "report.target";
inline constexpr std::string_view report_too_large = "report.too_large";

inline constexpr std::string_view request_call = "request.call";
inline constexpr std::string_view request_invalid = "request.invalid";
inline constexpr std::string_view request_not_found = "request.not_found";
inline constexpr std::string_view request_pending = "request.pending";
inline constexpr std::string_view request_too_large = "request.too_large";

inline constexpr std::string_view scheduled_already_sent = "scheduled.already_sent";
inline constexpr std::string_view scheduled_delay_invalid = "scheduled.delay_invalid";
inline constexpr std::string_view scheduled_hold_not_editable = "scheduled.hold_not_editable";
inline constexpr std::string_view scheduled_in_past = "scheduled.in_past";
inline constexpr std::string_view scheduled_no_change = "scheduled.no_change";
inline constexpr std::string_view scheduled_not_found = "scheduled.not_found";
inline constexpr std::string_view scheduled_too_far = "scheduled.too_far";
inline constexpr std::string_view scheduled_too_many = "scheduled.too_many";
inline constexpr std::string_view scheduled_when_required = "scheduled.when_required";

inline constexpr std::string_view server_error = "server.error";
inline constexpr std::string_view server_unexpected = "server.unexpected";

inline constexpr std::string_view settings_archived = "settings.archived";
inline constexpr std::string_view settings_too_many_pinned = "settings.too_many_pinned";

inline constexpr std::string_view signup_address_limit = "signup.address_limit";
inline constexpr std::string_view signup_closed = "signup.closed";
inline constexpr std::string_view signup_code_invalid = "signup.code_invalid";
inline constexpr std::string_view signup_invite_invalid = "signup.invite_invalid";
inline constexpr std::string_view signup_invite_required = "signup.invite_required";
inline constexpr std::string_view signup_terms_required = "signup.terms_required";
inline constexpr std::string_view signup_token_invalid = "signup.token_invalid";
inline constexpr std::string_view signup_unavailable = "signup.unavailable";
inline constexpr std::string_view signup_waitlist_closed = "signup.waitlist_closed";

inline constexpr std::string_view space_archived = "space.archived";
inline constexpr std::string_view space_company_exists = "space.company_exists";
inline constexpr std::string_view space_company_membership = "space.company_membership";
inline constexpr std::string_view space_last_owner = "space.last_owner";
inline constexpr std::string_view space_not_found = "space.not_found";
inline constexpr std::string_view space_not_member = "space.not_member";

inline constexpr std::string_view status_emoji_invalid = "status.emoji_invalid";
inline constexpr std::string_view status_empty = "status.empty";
inline constexpr std::string_view status_expires_in_past = "status.expires_in_past";
inline constexpr std::string_view status_expires_too_late = "status.expires_too_late";
inline constexpr std::string_view status_text_too_long = "status.text_too_long";

inline constexpr std::string_view sticker_add_pack_first = "sticker.add_pack_first";
inline constexpr std::string_view sticker_bad_format = "sticker.bad_format";
inline constexpr std::string_view sticker_bad_size = "sticker.bad_size";
inline constexpr std::string_view sticker_dimensions_invalid = "sticker.dimensions_invalid";
inline constexpr std::string_view sticker_emoji_invalid = "sticker.emoji_invalid";
inline constexpr std::string_view sticker_format_invalid = "sticker.format_invalid";
inline constexpr std::string_view sticker_no_alpha = "sticker.no_alpha";
inline constexpr std::string_view sticker_not_found = "sticker.not_found";
inline constexpr std::string_view sticker_not_schedulable = "sticker.not_schedulable";
inline constexpr std::string_view sticker_resend = "sticker.resend";
inline constexpr std::string_view sticker_too_large = "sticker.too_large";
inline constexpr std::string_view sticker_too_long = "sticker.too_long";
inline constexpr std::string_view sticker_unreadable = "sticker.unreadable";
inline constexpr std::string_view sticker_upload_encrypted = "sticker.upload_encrypted";
inline constexpr std::string_view sticker_webm = "sticker.webm";

inline constexpr std::string_view sticker_pack_full = "sticker_pack.full";
inline constexpr std::string_view sticker_pack_not_found = "sticker_pack.not_found";
inline constexpr std::string_view sticker_pack_not_owner = "sticker_pack.not_owner";
inline constexpr std::string_view sticker_pack_private = "sticker_pack.private";
inline constexpr std::string_view sticker_pack_title_invalid = "sticker_pack.title_invalid";
inline constexpr std::string_view sticker_pack_too_many = "sticker_pack.too_many";
inline constexpr std::string_view sticker_pack_visibility_invalid =
    "sticker_pack.visibility_invalid";

inline constexpr std::string_view stickers_order_invalid = "stickers.order_invalid";
inline constexpr std::string_view stickers_picker_full = "stickers.picker_full";

inline constexpr std::string_view telegram_busy = "telegram.busy";
inline constexpr std::string_view telegram_link_invalid = "telegram.link_invalid";
inline constexpr std::string_view telegram_not_stickers = "telegram.not_stickers";
inline constexpr std::string_view telegram_nothing_imported = "telegram.nothing_imported";
inline constexpr std::string_view telegram_pack_not_found = "telegram.pack_not_found";
inline constexpr std::string_view telegram_token_invalid = "telegram.token_invalid";
inline constexpr std::string_view telegram_unreachable = "telegram.unreachable";

inline constexpr std::string_view thread_also_without_root = "thread.also_without_root";
inline constexpr std::string_view thread_cursor_invalid = "thread.cursor_invalid";
inline constexpr std::string_view thread_not_allowed = "thread.not_allowed";
inline constexpr std::string_view thread_reply_outside = "thread.reply_outside";
inline constexpr std::string_view thread_root_invalid = "thread.root_invalid";

inline constexpr std::string_view totp_already_enabled = "totp.already_enabled";
inline constexpr std::string_view totp_not_enabled = "totp.not_enabled";
inline constexpr std::string_view totp_not_started = "totp.not_started";

inline constexpr std::string_view user_blocked = "user.blocked";
inline constexpr std::string_view user_display_name_invalid = "user.display_name_invalid";
inline constexpr std::string_view user_not_found = "user.not_found";
inline constexpr std::string_view user_phone_invalid = "user.phone_invalid";
inline constexpr std::string_view user_privacy_invalid = "user.privacy_invalid";
inline constexpr std::string_view user_username_held = "user.username_held";
inline constexpr std::string_view user_username_invalid = "user.username_invalid";
inline constexpr std::string_view user_username_locked = "user.username_locked";
inline constexpr std::string_view user_username_taken = "user.username_taken";
inline constexpr std::string_view user_username_too_soon = "user.username_too_soon";

inline constexpr std::string_view voice_duration_invalid = "voice.duration_invalid";
inline constexpr std::string_view voice_type_invalid = "voice.type_invalid";

inline constexpr std::array<std::string_view, 255> all = {
    account_delete_admin,
    account_delete_held,
    account_delete_unavailable,
    account_deleted,
    album_files_only,
    album_size,
    auth_account_disabled,
    auth_account_locked,
    auth_forbidden,
    auth_invalid_code,
    auth_invalid_credentials,
    auth_mfa_token_invalid,
    auth_session_revoked,
    auth_unauthenticated,
    block_self,
    call_e2e_not_ready,
    call_not_allowed,
    call_not_found,
    channel_name_taken,
    chat_encrypted,
    client_config,
    client_ipc,
    client_protocol,
    client_save_failed,
    client_storage,
    client_unavailable,
    client_wrong_state,
    conversation_admins_only,
    conversation_archived,
    conversation_cannot_restrict_admin,
    conversation_clear_both_disabled,
    conversation_clear_both_dm_only,
    conversation_delete_group_only,
    conversation_not_found,
    conversation_post_forbidden,
    conversation_restricted,
    conversation_slow_mode,
    conversation_title_invalid,
    download_cancelled,
    e2e_already_set_up,
    e2e_already_started,
    e2e_cancelled,
    e2e_device_not_registered,
    e2e_device_revoked,
    e2e_epoch_conflict,
    e2e_file,
    e2e_file_damaged,
    e2e_group_mismatch,
    e2e_key_changed,
    e2e_link_broken,
    e2e_link_code_format,
    e2e_link_needs_code,
    e2e_link_not_found,
    e2e_link_wrong_code,
    e2e_local,
    e2e_members_not_ready,
    e2e_need_keys,
    e2e_need_recovery_words,
    e2e_needs_setup,
    e2e_no_device,
    e2e_no_recovery,
    e2e_not_allowed,
    e2e_not_encrypted,
    e2e_not_found,
    e2e_not_ready,
    e2e_off,
    e2e_own_key_mismatch,
    e2e_recovery_stale,
    e2e_required,
    e2e_server_unencrypted,
    e2e_too_many_devices,
    e2e_too_many_links,
    e2e_unavailable,
    e2e_wrong_words,
    file_blocked,
    file_changed,
    file_corrupt,
    file_disk_full_or_locked,
    file_empty,
    file_infected,
    file_missing,
    file_no_access,
    file_no_cache,
    file_not_a_file,
    file_not_cached,
    file_not_found,
    file_not_inline,
    file_not_ready,
    file_not_saved,
    file_not_staged,
    file_over_ceiling,
    file_rejected,
    file_too_large,
    file_too_many_pending,
    file_too_many_staged,
    file_type_blocked,
    file_unreadable,
    file_upload_incomplete,
    folders_changed,
    folders_icon_invalid,
    folders_name_invalid,
    folders_not_found,
    folders_order_mismatch,
    folders_too_many,
    folders_too_many_chats,
    folders_too_many_spaces,
    folders_type_invalid,
    forward_count,
    forward_invalid,
    forward_not_allowed,
    invites_frozen,
    invites_invalid,
    invites_none_left,
    invites_used,
    mail_unavailable,
    member_not_allowed,
    mention_all_forbidden,
    message_delete_window_expired,
    message_deleted,
    message_edit_window_expired,
    message_empty,
    message_not_found,
    message_not_own,
    message_quote_invalid,
    message_quote_not_found,
    message_quote_without_reply,
    message_reply_invalid,
    message_sticker_text,
    message_too_long,
    network_offline,
    network_server_unavailable,
    network_timeout,
    network_tls,
    password_contains_username,
    password_current_wrong,
    password_too_long,
    password_too_short,
    password_unchanged,
    photo_too_large,
    photo_type_invalid,
    photo_unreadable,
    pin_limit,
    pin_not_allowed,
    pins_duplicate,
    pins_excluded,
    poll_encrypted_only,
    poll_not_found,
    poll_option_too_long,
    poll_options_count,
    poll_options_repeat,
    poll_question_invalid,
    privacy_messages,
    rate_limited,
    reaction_emoji_invalid,
    reaction_invalid,
    reaction_limit,
    reaction_not_allowed,
    reaction_too_many,
    realtime_ticket_invalid,
    receipts_disabled,
    report_comment_too_long,
    report_messages,
    report_reason,
    report_self,
    report_target,
    report_too_large,
    request_call,
    request_invalid,
    request_not_found,
    request_pending,
    request_too_large,
    scheduled_already_sent,
    scheduled_delay_invalid,
    scheduled_hold_not_editable,
    scheduled_in_past,
    scheduled_no_change,
    scheduled_not_found,
    scheduled_too_far,
    scheduled_too_many,
    scheduled_when_required,
    server_error,
    server_unexpected,
    settings_archived,
    settings_too_many_pinned,
    signup_address_limit,
    signup_closed,
    signup_code_invalid,
    signup_invite_invalid,
    signup_invite_required,
    signup_terms_required,
    signup_token_invalid,
    signup_unavailable,
    signup_waitlist_closed,
    space_archived,
    space_company_exists,
    space_company_membership,
    space_last_owner,
    space_not_found,
    space_not_member,
    status_emoji_invalid,
    status_empty,
    status_expires_in_past,
    status_expires_too_late,
    status_text_too_long,
    sticker_add_pack_first,
    sticker_bad_format,
    sticker_bad_size,
    sticker_dimensions_invalid,
    sticker_emoji_invalid,
    sticker_format_invalid,
    sticker_no_alpha,
    sticker_not_found,
    sticker_not_schedulable,
    sticker_resend,
    sticker_too_large,
    sticker_too_long,
    sticker_unreadable,
    sticker_upload_encrypted,
    sticker_webm,
    sticker_pack_full,
    sticker_pack_not_found,
    sticker_pack_not_owner,
    sticker_pack_private,
    sticker_pack_title_invalid,
    sticker_pack_too_many,
    sticker_pack_visibility_invalid,
    stickers_order_invalid,
    stickers_picker_full,
    telegram_busy,
    telegram_link_invalid,
    telegram_not_stickers,
    telegram_nothing_imported,
    telegram_pack_not_found,
    telegram_token_invalid,
    telegram_unreachable,
    thread_also_without_root,
    thread_cursor_invalid,
    thread_not_allowed,
    thread_reply_outside,
    thread_root_invalid,
    totp_already_enabled,
    totp_not_enabled,
    totp_not_started,
    user_blocked,
    user_display_name_invalid,
    user_not_found,
    user_phone_invalid,
    user_privacy_invalid,
    user_username_held,
    user_username_invalid,
    user_username_locked,
    user_username_taken,
    user_username_too_soon,
    voice_duration_invalid,
    voice_type_invalid,
};

}  // namespace zelto::core::codes
