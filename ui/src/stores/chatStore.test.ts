import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { goldenEvent, goldenIds, goldenMessage } from "../testing/goldenEvents";
import { installFakeNative, installMemoryStorage, settle, type FakeNative } from "../testing/fakeNative";
import type { ConversationSummary, Member, User } from "./chatRecords";
import type { ClientEvent } from "./clientEvent";
import { chatName, orderedChats, readByAll, typingPeople, uploadedBytes, userIndex, uuidV7Millis } from "./chatReads";
import { reduceChat } from "./chatReducer";
import { initialChatState } from "./chatState";

const { chat, user } = goldenIds;
const me = "me-1";

const row = (change: Partial<ConversationSummary> = {}): ConversationSummary => ({
  ...goldenEvent("conversation").item,
  ...change,
});
const pinned = (position: number | null) => ({ ...row().settings, pinned_position: position });
const person = (id: string, name: string): User => ({ ...goldenEvent("user_updated").user, id, display_name: name });
const member = (id: string, lastRead: number): Member => ({
  user: person(id, id),
  role: "member",
  admin: false,
  last_read_seq: lastRead,
  restricted_until: null,
});

describe("reads of the chat store", () => {
  it("orders pinned chats, then saved messages, then the newest, then by id", () => {
    const v7 = "01890000-0000-7000-8000-000000000000"; // made at 2023-06-…, no message yet
    const chats = [
      row({ id: "old", last_message_at: "2020-01-01T00:00:00Z" }),
      row({ id: "b-new", last_message_at: "2026-01-01T00:00:00Z" }),
      row({ id: "a-new", last_message_at: "2026-01-01T00:00:00Z" }),
      row({ id: v7, last_message_at: undefined }),
      row({ id: "not-v7", last_message_at: undefined }),
      row({ id: "saved", kind: "saved" }),
      row({ id: "pin-2", settings: pinned(2) }),
      row({ id: "pin-1", settings: pinned(1) }),
    ];
    const ids = orderedChats(new Map(chats.map((c) => [c.id, c]))).map((c) => c.id);
    expect(ids).toEqual(["pin-1", "pin-2", "saved", "a-new", "b-new", v7, "old", "not-v7"]);
    expect(uuidV7Millis(v7)).toBe(0x018900000000);
  });

  it.each<[string, Partial<ConversationSummary>, string]>([
    ["the saved chat's own name", { kind: "saved", title: "Notes" }, "chat.saved"],
    ["the title", { title: "Team" }, "Team"],
    ["the other person's name", { title: undefined, other_user: person(user, "Ana") }, "Ana"],
    ["the unnamed text", { title: undefined, other_user: undefined }, "chat.unnamed"],
  ])("names a chat by %s", (_what, change, name) => {
    expect(chatName(row(change), (key) => key)).toBe(name);
  });

  it("counts a typing mark for six seconds and never the person's own", () => {
    const typing = (id: string) => goldenEvent("typing", { user_id: id, action: "typing" });
    let state = reduceChat(initialChatState(), typing(user), 1_000);
    state = reduceChat(state, typing(me), 1_000);
    expect(typingPeople(state, chat, me, 6_999)).toEqual([{ userId: user, action: "typing" }]);
    expect(typingPeople(state, chat, me, 7_000)).toEqual([]);
  });

  it.each([
    ["every other member read it", [member(me, 0), member("u2", 9), member("u3", 12)], 9, true],
    ["one member is behind", [member(me, 20), member("u2", 8), member("u3", 12)], 9, false],
    ["only the person is a member", [member(me, 20)], 9, false],
  ])("read by all when %s", (_what, members, seq, all) => {
    const details = { ...goldenEvent("details").conversation, members };
    const state = reduceChat(initialChatState(), goldenEvent("details", { conversation: details }), 0);
    expect(readByAll(state, chat, seq, me)).toBe(all);
    expect(readByAll(initialChatState(), chat, seq, me)).toBe(false);
  });

  it.each([
    ["its attachment", { sent_bytes: 30 }, [], new Map(), 30],
    ["its album, added up", null, [{ sent_bytes: 10 }, { sent_bytes: 15 }], new Map(), 25],
    ["the progress event when larger", { sent_bytes: 30 }, [], new Map([[goldenIds.client, 70]]), 70],
  ])("counts an upload by %s", (_what, attachment, attachments, uploads, bytes) => {
    const entry = goldenEvent("pending").items[0];
    const own = {
      ...entry,
      attachment: attachment && { ...entry.attachment!, ...attachment },
      attachments: attachments.map((a) => ({ ...entry.attachment!, ...a })),
    };
    expect(uploadedBytes(own, uploads)).toBe(bytes);
  });

  it("finds people in members, then chat rows, then fetched records, rebuilt only on change", () => {
    const details = { ...goldenEvent("details").conversation, members: [member(user, 0)] };
    let state = reduceChat(initialChatState(), goldenEvent("details", { conversation: details }), 0);
    state = reduceChat(state, goldenEvent("conversation", { item: row({ other_user: person(user, "Row") }) }), 0);
    expect(userIndex(state).get(user)?.display_name).toBe("Row");
    const index = userIndex(state);
    expect(userIndex({ ...state })).toBe(index);
    const people = new Map([[user, { ...person(user, "Fetched"), phone: "+1" }]]);
    expect(userIndex({ ...state, people }).get(user)).toMatchObject({ display_name: "Fetched", phone: "+1" });
  });
});

describe("chat store operations", () => {
  type Store = typeof import("./chatStore");
  let native: FakeNative;
  let store: Store;

  beforeEach(async () => {
    vi.resetModules();
    native = installFakeNative();
    store = await import("./chatStore");
  });
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    ["with unread messages, after the last read one", { unread_count: 2, last_read_seq: 14 }, 14],
    ["without unread messages, with no divider", { unread_count: 0, last_read_seq: 14 }, null],
  ])("opens a chat %s", async (_what, change, divider) => {
    store.applyChatEvent(goldenEvent("conversation", { item: row(change) }));
    await store.openChat(chat);
    await store.openChat(chat);
    expect(store.chatStore.get()).toMatchObject({ openId: chat, dividerAfter: divider });
    expect(native.argsOf("chat_open")).toEqual([{ conversationId: chat }]);
  });

  it("closes the chat even when the native side fails", async () => {
    await store.openChat(chat);
    native.fail("chat_close", { code: "network.offline", request_id: null });
    await store.closeChat();
    expect(store.chatStore.get()).toMatchObject({ openId: null, dividerAfter: null });
  });

  it.each([
    ["closes an open chat that was removed", row(), null],
    ["keeps the open saved-messages chat", row({ kind: "saved" }), chat],
  ])("%s", async (_what, item, openId) => {
    store.applyChatEvent(goldenEvent("conversation", { item: { ...item, unread_count: 1 } }));
    await store.openChat(chat);
    store.applyChatEvent(goldenEvent("conversation_removed"));
    expect(store.chatStore.get().openId).toBe(openId);
    if (openId) expect(store.chatStore.get().conversations.get(chat)?.unread_count).toBe(0);
  });

  it("asks for an unknown person once, also after a failure", async () => {
    native.fail("users_get", { code: "network.offline", request_id: null });
    await store.fetchUserOnce("u9");
    native.answer("users_get", person("u9", "Nine"));
    await store.fetchUserOnce("u9");
    await store.fetchUserOnce("u8");
    expect(native.argsOf("users_get")).toEqual([{ userId: "u9" }, { userId: "u8" }]);
    expect(store.chatStore.get().people.has("u9")).toBe(false);
    expect(store.chatStore.get().people.get("u8")?.display_name).toBe("Nine");
  });

  it("keeps a record that events brought while the person was being fetched", async () => {
    const held = native.hold("users_get");
    const fetching = store.fetchUserOnce(user);
    store.applyChatEvent(goldenEvent("user_updated"));
    held.resolve(person(user, "Late"));
    await fetching;
    expect(store.chatStore.get().people.get(user)?.display_name).toBe("Ana");
  });

  it("starts over on reset and drops a finished download", async () => {
    store.applyChatEvent(goldenEvent("download_progress"));
    store.downloadDone(goldenIds.message);
    expect(store.chatStore.get().downloads.size).toBe(0);
    store.applyChatEvent(goldenEvent("conversations"));
    store.resetChat();
    expect(store.chatStore.get()).toEqual(initialChatState());
  });
});

describe("routing in the signed-in window", () => {
  type Routing = typeof import("./chatRouting");
  let native: FakeNative;
  let routing: Routing;
  let auth: typeof import("./authStore");
  let toasts: typeof import("./toastStore");
  let storage: Map<string, string>;
  let t: typeof import("../i18n").t;

  const meRecord = { id: me, username: "ana", display_name: "Ana", locale: "en" };

  beforeEach(async () => {
    vi.useFakeTimers();
    vi.resetModules();
    storage = installMemoryStorage({ "qz.lastEmail": " ANA " });
    native = installFakeNative();
    routing = await import("./chatRouting");
    auth = await import("./authStore");
    toasts = await import("./toastStore");
    t = (await import("../i18n")).t;
    auth.applyAuth({ kind: "signed_in", me: meRecord } as never);
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  const toastTexts = () => toasts.toastStore.get().toasts.map((toast) => [toast.tone, toast.text]);

  it("feeds the chat and thread stores, then the call handler, in that order", async () => {
    const order: string[] = [];
    const { chatStore } = await import("./chatStore");
    const { threadStore } = await import("./threadStore");
    chatStore.subscribe(() => order.push("chat"));
    threadStore.subscribe(() => order.push("thread"));
    await (await import("./threadStore")).openThread(chat, goldenIds.message);
    order.length = 0;
    routing.routeChatEvent(goldenEvent("thread"), () => order.push("call"));
    routing.routeChatEvent(goldenEvent("conversation_removed"), () => order.push("call"));
    expect(order).toEqual(["thread", "call", "thread", "call"]);
    routing.routeChatEvent(goldenEvent("conversations"), () => order.push("call"));
    expect(order.slice(4)).toEqual(["chat", "call"]);
  });

  it("holds and frees a chat's encrypted messages", async () => {
    const { e2eStatusStore } = await import("./e2eStatusStore");
    routing.routeChatEvent(goldenEvent("encryption_held"));
    routing.routeChatEvent(goldenEvent("messages", { reset: false, messages: [goldenMessage(8, { sender_id: me })] }));
    routing.routeChatEvent(goldenEvent("messages", { reset: true }));
    // The server's copy of the held message itself, which this computer cannot read.
    routing.routeChatEvent(
      goldenEvent("messages", { reset: false, messages: [goldenMessage(9, { kind: "encrypted" })] }),
    );
    expect(e2eStatusStore.get().held.get(chat)).toBe("e2e.not_ready");
    routing.routeChatEvent(goldenEvent("messages", { reset: false }));
    expect(e2eStatusStore.get().held.has(chat)).toBe(false);
  });

  it("marks the loss of encryption and loads the status again", async () => {
    const { e2eStatusStore } = await import("./e2eStatusStore");
    native.answer("e2e_status", "replaced");
    routing.routeChatEvent(goldenEvent("encryption_lost"));
    expect(e2eStatusStore.get()).toMatchObject({ status: "replaced", lost: "e2e.reset" });
    await settle();
    expect(native.argsOf("e2e_status")).toEqual([{}]);
    expect(e2eStatusStore.get().lost).toBe("e2e.reset");
  });

  it("loads limits and encryption status when the connection comes up, not while it stays up", async () => {
    routing.routeChatEvent(goldenEvent("connection", { status: "connecting" }));
    routing.routeChatEvent(goldenEvent("connection", { status: "online" }));
    routing.routeChatEvent(goldenEvent("connection", { status: "online" }));
    await settle();
    expect([native.argsOf("files_limits"), native.argsOf("e2e_status")]).toEqual([[{}], [{}]]);
  });

  it("passes the company's minimum version and edit window on", async () => {
    const { updateStore } = await import("./updateStore");
    routing.routeChatEvent(goldenEvent("policy", { desktop_min_version: "v9.0.0" }));
    routing.routeChatEvent(goldenEvent("limits", { edit_window_seconds: 3600 }));
    await settle();
    expect(updateStore.get().required).toBe("v9.0.0");
    expect(native.argsOf("update_check")).toEqual([{ required: "v9.0.0" }]);
    expect(native.argsOf("files_limits")).toEqual([{}]);
  });

  it.each([
    ["in the list by its name", true, () => t("schedule.failedIn", { name: "\u2068Team\u2069" })],
    ["not in the list plainly", false, () => t("schedule.failed")],
  ])("tells of a failed scheduled message of a chat %s", (_what, listed, text) => {
    if (listed) routing.routeChatEvent(goldenEvent("conversations"));
    routing.routeChatEvent(goldenEvent("scheduled_failed"));
    expect(toastTexts()).toEqual([["error", text()]]);
  });

  it("tells of a computer added to the encryption", () => {
    routing.routeChatEvent(goldenEvent("computer_added"));
    expect(toastTexts()).toEqual([["ok", t("e2e.computerAdded")]]);
  });

  describe("username change", () => {
    const changed = (byAdmin: boolean) =>
      goldenEvent("username_changed", { username: "ana.b", previous_username: "ana", by_admin: byAdmin });

    it("puts the new username in place and remembers it as the login", async () => {
      native.answer("auth_state", { kind: "signed_in", me: { ...meRecord, username: "ana.b", display_name: "B" } });
      routing.routeChatEvent(changed(false));
      expect(auth.currentAuth()).toMatchObject({ me: { username: "ana.b", display_name: "Ana" } });
      expect(storage.get("qz.lastEmail")).toBe("ana.b");
      await settle();
      expect(auth.currentAuth()).toMatchObject({ me: { display_name: "B" } });
    });

    it("keeps an administrator's change for the settings and shows no notice", async () => {
      const { usernameNotice } = await import("./usernameNotice");
      routing.routeChatEvent(changed(true));
      expect(usernameNotice.get().adminSet).toEqual({ userId: me, username: "ana.b" });
      expect(JSON.parse(storage.get("qz.usernameNotice") ?? "null")).toEqual({ userId: me, username: "ana.b" });
      expect(toastTexts()).toEqual([]);
    });

    it.each([
      [30_000, () => []],
      [70_000, () => [["ok", t("username.changedElsewhere", { name: "\u2068ana.b\u2069" })]]],
    ])("after the page's own change %i ms before, shows the right notices", async (ago, shown) => {
      const notice = await import("./usernameNotice");
      notice.keepUsernameNotice({ userId: me, username: "old" });
      notice.recordOwnUsernameChange("ana.b", Date.now() - ago);
      routing.routeChatEvent(changed(false));
      expect(toastTexts()).toEqual(shown());
      expect(notice.usernameNotice.get().adminSet).toBeNull();
    });
  });

  describe("the first chat list drawn before a second one", () => {
    const list = (id: string) => goldenEvent("conversations", { items: [row({ id })] });
    const named = (event: ClientEvent) =>
      event.kind === "conversations" ? `list:${event.items.map((item) => item.id).join()}` : event.kind;

    it.each([
      {
        name: "a head, what follows it, then the whole list and what follows that",
        events: [list("head"), goldenEvent("folders"), goldenEvent("policy"), list("whole"), goldenEvent("typing")],
        before: ["list:head", "folders", "policy"],
        after: ["list:whole", "typing"],
      },
      {
        name: "events before any list and a lone list",
        events: [goldenEvent("connection"), goldenEvent("online"), list("only"), goldenEvent("typing")],
        before: ["connection", "online", "list:only", "typing"],
        after: [],
      },
      {
        name: "three lists before the first frame",
        events: [list("a"), list("b"), goldenEvent("typing"), list("c")],
        before: ["list:a"],
        after: ["list:b", "typing", "list:c"],
      },
    ])("$name", ({ events, before, after }) => {
      const routed: string[] = [];
      const paints: (() => void)[] = [];
      const gate = routing.firstListDrawnFirst(
        (event) => routed.push(named(event)),
        (done) => paints.push(done),
      );
      for (const event of events) gate.take(event);
      expect(routed).toEqual(before);
      expect(paints).toHaveLength(events.some((event) => event.kind === "conversations") ? 1 : 0);
      paints.forEach((done) => done());
      expect(routed).toEqual([...before, ...after]);
      // Once drawn, nothing is held any more.
      gate.take(list("later"));
      gate.take(goldenEvent("typing"));
      expect(routed.slice(-2)).toEqual(["list:later", "typing"]);
      expect(paints).toHaveLength(events.some((event) => event.kind === "conversations") ? 1 : 0);
    });

    it("drops what it holds, and all that comes after, once the listener stops", () => {
      const routed: string[] = [];
      let drawn = () => {};
      const gate = routing.firstListDrawnFirst(
        (event) => routed.push(named(event)),
        (done) => (drawn = done),
      );
      gate.take(list("head"));
      gate.take(list("whole"));
      gate.drop();
      drawn();
      gate.take(goldenEvent("typing"));
      expect(routed).toEqual(["list:head"]);
    });

    it.each([
      ["the frame after it", true],
      ["a moment later in a window that draws no frames", false],
    ])("counts a list as drawn at %s", (_, frames) => {
      const pending: FrameRequestCallback[] = [];
      vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => pending.push(callback));
      const done = vi.fn();
      routing.afterNextPaint(done);
      vi.advanceTimersByTime(50);
      expect(done).not.toHaveBeenCalled();
      if (frames) {
        pending.splice(0).forEach((callback) => callback(0));
        vi.advanceTimersByTime(0);
        expect(done).toHaveBeenCalledTimes(1);
      }
      vi.advanceTimersByTime(100);
      pending.splice(0).forEach((callback) => callback(0));
      vi.advanceTimersByTime(100);
      expect(done).toHaveBeenCalledTimes(1);
    });
  });

  it("asks for the snapshot only once the chat listener is in place", async () => {
    const listening = routing.listenToChat();
    expect(native.argsOf("chat_snapshot")).toEqual([]);
    await listening.registered;
    await settle();
    expect(native.argsOf("chat_snapshot")).toEqual([{}]);
    native.emit("qz://chat", goldenEvent("connection"));
    const { chatStore } = await import("./chatStore");
    expect(chatStore.get().status).toBe("online");
    listening.unlisten();
    native.emit("qz://chat", goldenEvent("connection", { status: "offline" }));
    expect(chatStore.get().status).toBe("online");
  });
});
