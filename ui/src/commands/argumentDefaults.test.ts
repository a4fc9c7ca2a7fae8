// Parameters the page leaves out still reach the native side as explicit values, and the
// methods that take option records spell out every key.

import { afterEach, describe, expect, it, vi } from "vitest";
import { accountApi } from "./api/accountApi";
import { callApi, callWindowApi } from "./api/callApi";
import { chatApi } from "./api/chatApi";
import { e2eApi } from "./api/e2eApi";
import { stickersApi } from "./api/stickersApi";
import { installShell } from "./fakeShell";

afterEach(() => vi.unstubAllGlobals());

const look = { title: "Team", photo: null, caller: null };

describe("argument objects", () => {
  it.each<[string, () => Promise<unknown>, string, Record<string, unknown>]>([
    ["signOut without erase", () => accountApi.signOut(), "auth_sign_out", { erase: false }],
    [
      "changePassword without the old password",
      () => accountApi.changePassword(null, "n3w"),
      "auth_change_password",
      { current: null, new: "n3w" },
    ],
    [
      "receipts without options",
      () => chatApi.receipts("m1"),
      "chat_receipts",
      { messageId: "m1", tab: null, cursor: null, countsOnly: false },
    ],
    [
      "receipts with some options",
      () => chatApi.receipts("m1", { countsOnly: true }),
      "chat_receipts",
      { messageId: "m1", tab: null, cursor: null, countsOnly: true },
    ],
    [
      "threads without options",
      () => chatApi.threads(),
      "chat_threads",
      { conversationId: null, cursor: null, unreadOnly: false },
    ],
    [
      "threads of one chat",
      () => chatApi.threads({ conversationId: "c1" }),
      "chat_threads",
      { conversationId: "c1", cursor: null, unreadOnly: false },
    ],
    [
      "openThread without a sequence",
      () => chatApi.openThread("r1"),
      "chat_open_thread",
      { rootId: "r1", aroundSeq: null },
    ],
    ["typing without an action", () => chatApi.typing("c1"), "chat_typing", { conversationId: "c1", action: "typing" }],
    [
      "shared from the newest",
      () => chatApi.shared("c1", "media"),
      "chat_shared",
      { conversationId: "c1", kind: "media", beforeSeq: null },
    ],
    ["browseSpaces's first page", () => chatApi.browseSpaces("q"), "spaces_browse", { query: "q", cursor: null }],
    [
      "spaceChannels's first page",
      () => chatApi.spaceChannels("s1", ""),
      "space_channels",
      { spaceId: "s1", query: "", cursor: null },
    ],
    [
      "spaceMembers's first page",
      () => chatApi.spaceMembers("s1", ""),
      "space_members",
      { spaceId: "s1", query: "", cursor: null },
    ],
    [
      "membersPage's first page",
      () => chatApi.membersPage("c1", ""),
      "chat_members_page",
      { conversationId: "c1", query: "", cursor: null },
    ],
    [
      "createSpace without company",
      () => chatApi.createSpace("Ops", null, true, ["u1"]),
      "space_create",
      { name: "Ops", icon: null, open: true, memberIds: ["u1"], company: false },
    ],
    ["browse without a query", () => stickersApi.browse(), "sticker_packs_browse", { query: null }],
    [
      "updatePack of the title only",
      () => stickersApi.updatePack("p1", { title: "Cats" }),
      "sticker_pack_update",
      { id: "p1", title: "Cats", visibility: null },
    ],
    [
      "linkApprove without words",
      () => e2eApi.linkApprove("l1", "123456"),
      "e2e_link_approve",
      { linkId: "l1", code: "123456", words: null },
    ],
    ["linkOffer without words", () => e2eApi.linkOffer("l1"), "e2e_link_offer", { linkId: "l1", words: null }],
    ["mute without sources", () => callApi.mute("k1", "u1"), "call_mute", { callId: "k1", userId: "u1", sources: [] }],
    [
      "call window start without a group look",
      () => callWindowApi.start("c1", false),
      "call_window_start",
      { conversationId: "c1", video: false },
    ],
    [
      "call window start with a group look",
      () => callWindowApi.start("c1", true, { chat: look }),
      "call_window_start",
      { conversationId: "c1", video: true, group: true, chat: look },
    ],
    [
      "call window join without a chat look",
      () => callWindowApi.join({ id: "k1", status: "ringing" }),
      "call_window_join",
      { call: { id: "k1", status: "ringing" }, chat: null },
    ],
  ])("%s", async (_name, call, command, args) => {
    const shell = installShell();
    await call();
    expect(shell.invoke.mock.calls).toEqual([[command, args]]);
    expect(Object.keys(shell.invoke.mock.calls[0][1] as object)).toEqual(Object.keys(args));
  });
});
