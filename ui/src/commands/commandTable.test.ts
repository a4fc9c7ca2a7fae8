// The page's methods against the native command table (commandTable.json, written from the
// native table by its own test): same names, and each method sends exactly the keys that the
// dispatcher decodes, in its order, with each parameter under its own key.

import { afterEach, describe, expect, it, vi } from "vitest";
import commandTable from "./commandTable.json";
import { installShell } from "./fakeShell";
import { commandGroups } from "./groups";
import { updateCommands } from "./update";

afterEach(() => vi.unstubAllGlobals());

interface TableArg {
  key: string;
  type: string;
  optional: boolean;
}
const table = new Map<string, TableArg[]>(commandTable.commands.map((c) => [c.name, c.args]));

// Every method of every group and the command it invokes, in the page's order.
const expectedMethods: Record<string, string> = {
  accountApi:
    "appInfo app_info, takeLink links_take, clipboardText clipboard_text, restore auth_restore, " +
    "authState auth_state, signIn auth_sign_in, signInCode auth_sign_in_code, " +
    "cancelCode auth_cancel_code, changePassword auth_change_password, signOut auth_sign_out, " +
    "deleteAccount delete_account, setLocale set_locale, " +
    "setLastSeenVisible set_last_seen_visible, setPrivacy set_privacy, " +
    "setDisplayName set_display_name, changeUsername change_username, " +
    "checkUsername check_username, setPhone set_phone, setStatus set_status",
  notifyPrefsApi: "prefs notify_prefs, setPrefs set_notify_prefs, previewSound preview_sound",
  generalApi:
    "prefs general_prefs, setPrefs set_general_prefs, windowReady window_ready, " + "setTrayUnread set_tray_unread",
  chatApi:
    "snapshot chat_snapshot, refresh chat_refresh, open chat_open, close chat_close, " +
    "loadOlder chat_load_older, send chat_send, linkPreview chat_link_preview, retry chat_retry, " +
    "discard chat_discard, edit chat_edit, remove chat_delete, saveDraft chat_save_draft, " +
    "removeMany chat_delete_many, hide chat_hide_messages, clear chat_clear, " +
    "deleteGroup chat_delete_group, receipts chat_receipts, markRead chat_mark_read, " +
    "openThread chat_open_thread, loadDetails chat_load_details, closeThread chat_close_thread, " +
    "loadThread chat_load_thread, readThread chat_read_thread, followThread chat_follow_thread, " +
    "threads chat_threads, typing chat_typing, react chat_react, sendPoll chat_send_poll, " +
    "vote chat_vote, pin chat_pin, changeSettings chat_change_settings, pins chat_pins, " +
    "archive chat_archive, markUnread chat_mark_unread, setPins chat_set_pins, " +
    "scheduled chat_scheduled, reschedule chat_reschedule, editScheduled chat_edit_scheduled, " +
    "cancelScheduled chat_cancel_scheduled, sendScheduledNow chat_send_scheduled_now, " +
    "shared chat_shared, forward chat_forward, jumpTo chat_jump_to, loadNewer chat_load_newer, " +
    "loadLatest chat_load_latest, search chat_search, saved chat_saved, user users_get, " +
    "searchUsers users_search, findPerson people_find, myLink people_my_link, " +
    "myLinkQr people_my_link_qr, contacts people_contacts, addContact people_add_contact, " +
    "removeContact people_remove_contact, blocks people_blocks, block people_block, " +
    "unblock people_unblock, acceptRequest chat_accept_request, " +
    "declineRequest chat_decline_request, reportPreview report_preview, report report_send, " +
    "startDm chat_start_dm, createGroup chat_create_group, refreshSpaces spaces_refresh, " +
    "browseSpaces spaces_browse, spaceChannels space_channels, createSpace space_create, " +
    "updateSpace space_update, joinSpace space_join, leaveSpace space_leave, space space_get, " +
    "spaceMembers space_members, addSpaceMembers space_add_members, " +
    "removeSpaceMember space_remove_member, setSpaceRole space_set_role, " +
    "createChannel channel_create, joinChannel channel_join, membersPage chat_members_page, " +
    "rename chat_rename, addMembers chat_add_members, removeMember chat_remove_member, " +
    "setMemberAdmin chat_set_member_admin, transferOwnership chat_transfer_ownership, " +
    "restrictMember chat_restrict_member, unrestrictMember chat_unrestrict_member, " +
    "updateModeration chat_update_moderation, leave chat_leave, openLink open_link, " +
    "openContact open_contact, nudge chat_nudge, sendFile chat_send_file, " +
    "sendAlbum chat_send_album, sendVoice chat_send_voice",
  filesApi:
    "pick files_pick, limits files_limits, stageBytes files_stage_bytes, unstage files_unstage, " +
    "save file_save, fetch file_fetch, cached files_cached, cancelDownload file_cancel_download, " +
    "reveal file_reveal",
  stickersApi:
    "refresh stickers_refresh, browse sticker_packs_browse, pack sticker_pack, " +
    "info sticker_info, createPack sticker_pack_create, importTelegram sticker_import_telegram, " +
    "updatePack sticker_pack_update, deletePack sticker_pack_delete, " +
    "orderPack sticker_pack_order, setAdded sticker_pack_added, reorder stickers_reorder, " +
    "pick sticker_pick, add sticker_add, setEmoji sticker_set_emoji, remove sticker_delete, " +
    "send chat_send_sticker",
  photoApi: "pick photo_pick, set photo_set, remove photo_remove, discard files_unstage",
  securityApi:
    "sessions security_sessions, revoke security_revoke, totpSetup totp_setup, " +
    "totpEnable totp_enable, totpDisable totp_disable",
  foldersApi:
    "refresh folders_refresh, create folder_create, update folder_update, remove folder_delete, " +
    "reorder folders_reorder",
  e2eApi:
    "status e2e_status, beginSetup e2e_begin_setup, finishSetup e2e_finish_setup, " +
    "recover e2e_recover, required e2e_required, startOver e2e_start_over, " +
    "acceptKeyChange e2e_accept_key_change, start e2e_start, linkBegin e2e_link_begin, " +
    "linkStep e2e_link_step, linkCancel e2e_link_cancel, linkMoved e2e_link_moved, " +
    "links e2e_links, linkApprove e2e_link_approve, linkOffer e2e_link_offer, " +
    "linkApproveStep e2e_link_approve_step, linkAbort e2e_link_abort, " +
    "chatPeople e2e_chat_people, myDevices e2e_my_devices, removeDevice e2e_remove_device",
  callApi:
    "start call_start, startGroup call_start_group, mute call_mute, remove call_remove, " +
    "join call_join, decline call_decline, leave call_leave, keys call_keys, live call_live, " +
    "abandon call_abandon",
  callWindowApi:
    "start call_window_start, join call_window_join, take call_window_take, " +
    "mode call_window_mode, show call_window_show, close call_window_close, peer call_peer, " +
    "me auth_state",
  signupApi:
    "openLegal open_legal, config signup_config, email signup_email, verify signup_verify, " +
    "complete signup_complete, waitlist signup_waitlist, forgotPassword password_forgot, " +
    "resetPassword password_reset",
  invitesApi: "mine my_invites, create create_invite, revoke revoke_invite",
};

const expected = Object.entries(expectedMethods).flatMap(([group, list]) =>
  list.split(", ").map((pair) => {
    const [method, command] = pair.split(" ");
    return { group, method, command };
  }),
);

// Methods whose parameters are not simply the argument values in key order: called with
// every parameter given, so each must still send every key of the table.
const fullParameters: Record<string, unknown[]> = {
  "chatApi.receipts": ["m1", { tab: "read", cursor: "c1", countsOnly: true }],
  "chatApi.threads": [{ conversationId: "c1", cursor: "x1", unreadOnly: true }],
  "stickersApi.updatePack": ["p1", { title: "Cats", visibility: "shared" }],
  "callWindowApi.start": ["c1", true, { chat: { title: "Team" } }],
  "filesApi.stageBytes": ["a.png", new Uint8Array([1, 2]), "file"],
};

type Method = (...args: unknown[]) => Promise<unknown>;

function methodOf(group: string, method: string): Method | undefined {
  return (commandGroups as unknown as Record<string, Record<string, Method>>)[group]?.[method];
}

async function sent(call: () => Promise<unknown>) {
  const shell = installShell();
  await call();
  expect(shell.invoke).toHaveBeenCalledTimes(1);
  const [name, args] = shell.invoke.mock.calls[0];
  return { name, args };
}

describe("the page's command methods", () => {
  it("are exactly the fourteen groups with their method names", () => {
    const actual = Object.fromEntries(
      Object.entries(commandGroups).map(([group, methods]) => [group, Object.keys(methods).sort()]),
    );
    const wanted = Object.fromEntries(
      Object.keys(expectedMethods).map((group) => [
        group,
        expected
          .filter((e) => e.group === group)
          .map((e) => e.method)
          .sort(),
      ]),
    );
    expect(actual).toEqual(wanted);
    expect(expected).toHaveLength(208);
  });

  it("with the update commands, cover the native table's names exactly", () => {
    const invoked = new Set([...expected.map((e) => e.command), "update_check", "update_restart"]);
    expect([...invoked].sort()).toEqual([...table.keys()].sort());
    expect(table.size).toBe(208);

    const shared = [...new Set(expected.map((e) => e.command))].filter(
      (command) => expected.filter((e) => e.command === command).length > 1,
    );
    expect(shared.sort()).toEqual(["auth_state", "files_unstage"]);
  });

  it.each(expected.map((e) => [`${e.group}.${e.method}`, e] as const))(
    "%s invokes its command with exactly the table's keys",
    async (label, { group, method, command }) => {
      const fn = methodOf(group, method);
      expect(fn).toBeTypeOf("function");
      const keys = table.get(command)?.map((a) => a.key) ?? [];
      const values = keys.map((key) => `value of ${key}`);
      const { name, args } = await sent(() => fn!(...(fullParameters[label] ?? values)));
      expect(name).toBe(command);

      if (table.get(command)?.some((a) => a.type === "raw_request")) {
        expect(args).toBeInstanceOf(Uint8Array);
        return;
      }
      expect(Object.keys(args as object)).toEqual(keys);
      if (!(label in fullParameters)) {
        // Each parameter under its own key, so two swapped keys would show.
        expect(args).toEqual(Object.fromEntries(keys.map((key, i) => [key, values[i]])));
      }
    },
  );

  it.each<[string, () => Promise<unknown>, string, Record<string, unknown>]>([
    ["update check", () => updateCommands.check("2.0.0"), "update_check", { required: "2.0.0" }],
    ["update check, no version", () => updateCommands.check(), "update_check", { required: null }],
    ["update restart", () => updateCommands.restart(), "update_restart", {}],
  ])("%s sends the table's keys", async (_label, call, command, args) => {
    expect(await sent(call)).toEqual({ name: command, args });
    expect(Object.keys(args)).toEqual(table.get(command)?.map((a) => a.key));
  });
});
