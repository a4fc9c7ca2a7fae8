import { describe, expect, it } from "vitest";
import { goldenEvent, goldenIds, goldenKinds, goldenMessage } from "../testing/goldenEvents";
import type { ConversationSummary, Member } from "./chatRecords";
import { reduceChat } from "./chatReducer";
import { type ChatState, initialChatState } from "./chatState";
import type { ClientEvent, ClientEventKind } from "./clientEvent";

const { chat, user, message, client } = goldenIds;
const now = 1_000_000;

const apply = (state: ChatState, ...events: ClientEvent[]) =>
  events.reduce((s, event) => reduceChat(s, event, now), state);
const seqs = (state: ChatState, id = chat) => state.timelines.get(id)?.messages.map((m) => m.seq);

const row = (change: Partial<ConversationSummary> = {}): ConversationSummary => ({
  ...goldenEvent("conversation").item,
  ...change,
});
const savedRow = (change: Partial<ConversationSummary> = {}) =>
  row({ id: "saved-1", kind: "saved", title: undefined, last_seq: 9, cleared_seq: 9, ...change });
const member = (id: string, lastRead: number): Member => ({
  user: { ...goldenEvent("user_updated").user, id, display_name: id },
  role: "member",
  admin: false,
  last_read_seq: lastRead,
  restricted_until: null,
});
const withDetails = (members: Member[]) =>
  apply(
    initialChatState(),
    goldenEvent("details", { conversation: { ...goldenEvent("details").conversation, members } }),
  );
const withTimeline = (from: number, to: number, hasMoreBefore = true) =>
  apply(
    initialChatState(),
    goldenEvent("messages", {
      messages: range(from, to).map((seq) => goldenMessage(seq)),
      reset: true,
      has_more_before: hasMoreBefore,
    }),
  );
const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

describe("every golden event, applied to an empty store", () => {
  // What the store shows afterwards; kinds the chat store does not keep leave it as it was.
  const reads: Record<ClientEventKind, ((state: ChatState) => unknown) | "unchanged"> = {
    connection: (s) => s.status,
    conversations: (s) => [[...s.conversations.keys()], s.listLoaded],
    conversation: (s) => s.conversations.get(chat)?.title,
    conversation_removed: "unchanged",
    messages_hidden: "unchanged",
    history_cleared: "unchanged",
    details: (s) => s.details.get(chat)?.created_at,
    messages: (s) => [seqs(s), s.timelines.get(chat)?.hasMoreBefore, s.timelines.get(chat)?.hasMoreAfter],
    pending: (s) => s.pending.get(chat)?.map((entry) => entry.state.kind),
    read: "unchanged",
    typing: (s) => s.typing.get(chat)?.get(user),
    presence: (s) => [s.online.has(user), s.lastSeenAt.get(user), s.lastSeen.get(user)],
    online: (s) => [...s.online],
    draft_from_elsewhere: "unchanged",
    thread: "unchanged",
    thread_state: "unchanged",
    new_message: "unchanged",
    upload_progress: (s) => s.uploads.get(client),
    download_progress: (s) => s.downloads.get(message),
    pins: (s) => s.pins.get(chat)?.map((m) => m.seq),
    scheduled: (s) => s.scheduled.get(chat)?.map((m) => m.send_at),
    scheduled_failed: "unchanged",
    policy: (s) => [s.readReceipts, s.deleteWindowSeconds, s.deleteChatsForEveryone],
    device_policy: "unchanged",
    limits: "unchanged",
    user_updated: (s) => s.people.get(user)?.display_name,
    username_changed: "unchanged",
    folders: (s) => s.folders?.version,
    contacts: (s) => s.contacts?.map((c) => c.user.username),
    blocks: (s) => s.blocks?.map((b) => b.blocked_at),
    stickers: (s) => s.stickers?.packs.map((p) => p.title),
    sticker_import: (s) => s.stickerImport,
    spaces: "unchanged",
    encryption_held: "unchanged",
    encryption_lost: "unchanged",
    computer_added: "unchanged",
    call_incoming: "unchanged",
    call_updated: "unchanged",
    call_ended: "unchanged",
    call_keys: "unchanged",
    group_call_started: "unchanged",
    group_call_updated: "unchanged",
    group_call_ended: "unchanged",
    cached: "unchanged",
  };
  const expected: Partial<Record<ClientEventKind, unknown>> = {
    connection: "online",
    conversations: [[chat], true],
    conversation: "Team",
    details: "2026-01-01T00:00:00Z",
    messages: [[7], false, true],
    pending: ["uploading"],
    typing: { action: "recording_voice", until: now + 6_000 },
    presence: [false, "2026-01-02T03:04:05Z", "within_week"],
    online: [user],
    upload_progress: 2 ** 64,
    download_progress: { received: 10, total: 4096 },
    pins: [7],
    scheduled: ["2026-02-01T09:00:00Z"],
    policy: [true, 86400, true],
    user_updated: "Ana",
    folders: 5,
    contacts: ["ana"],
    blocks: ["2026-01-04"],
    stickers: ["Cats"],
    sticker_import: { done: 3, total: 10 },
  };

  it("knows every kind the native side writes", () => {
    expect(goldenKinds.filter((kind) => !(kind in reads))).toEqual([]);
  });

  it.each(goldenKinds as ClientEventKind[])("%s", (kind) => {
    const before = initialChatState();
    const after = reduceChat(before, goldenEvent(kind) as ClientEvent, now);
    const read = reads[kind];
    if (read === "unchanged") expect(after).toBe(before);
    else expect(read(after)).toEqual(expected[kind]);
  });

  it("ignores a kind it does not know", () => {
    const before = initialChatState();
    expect(reduceChat(before, { kind: "weather" } as unknown as ClientEvent, now)).toBe(before);
  });
});

describe("timeline", () => {
  it("merges a later page by seq, the new messages replacing the held ones", () => {
    const state = apply(
      withTimeline(10, 20),
      goldenEvent("messages", {
        messages: range(18, 25).map((seq) => goldenMessage(seq, { body: "new" })),
        reset: false,
      }),
    );
    expect(seqs(state)).toEqual(range(10, 25));
    expect(
      state.timelines
        .get(chat)
        ?.messages.filter((m) => m.body === "new")
        .map((m) => m.seq),
    ).toEqual(range(18, 25));
  });

  it.each<[string, Array<[number, string]>, Array<[number, string]>]>([
    [
      "an older page",
      [
        [3, "new"],
        [4, "new"],
      ],
      [
        [3, "new"],
        [4, "new"],
        [10, "held"],
        [11, "held"],
        [12, "held"],
      ],
    ],
    [
      "a newer page",
      [[13, "new"]],
      [
        [10, "held"],
        [11, "held"],
        [12, "held"],
        [13, "new"],
      ],
    ],
    [
      "a page over the held ones",
      [
        [9, "new"],
        [11, "new"],
        [14, "new"],
      ],
      [
        [9, "new"],
        [10, "held"],
        [11, "new"],
        [12, "held"],
        [14, "new"],
      ],
    ],
    [
      "a page out of order, twice the same seq",
      [
        [14, "new"],
        [11, "first"],
        [2, "new"],
        [11, "second"],
      ],
      [
        [2, "new"],
        [10, "held"],
        [11, "second"],
        [12, "held"],
        [14, "new"],
      ],
    ],
    [
      "an empty page",
      [],
      [
        [10, "held"],
        [11, "held"],
        [12, "held"],
      ],
    ],
  ])("merges %s by seq, the later message of a seq winning", (_what, page, merged) => {
    const state = apply(
      withTimeline(10, 12),
      goldenEvent("messages", {
        messages: page.map(([seq, body]) => goldenMessage(seq, { body })),
        reset: false,
      }),
    );
    const held = (seq: number) => [seq, state.timelines.get(chat)?.messages.find((m) => m.seq === seq)?.body];
    expect(seqs(state)?.map(held)).toEqual(
      merged.map(([seq, body]) => [seq, body === "held" ? goldenMessage(seq).body : body]),
    );
  });

  it("replaces the timeline on reset, even with an older page", () => {
    const state = apply(
      withTimeline(10, 20),
      goldenEvent("messages", { messages: [goldenMessage(3), goldenMessage(2)], reset: true }),
    );
    expect(seqs(state)).toEqual([2, 3]);
  });

  it.each<[string, ClientEvent, number[], boolean]>([
    ["hidden messages", goldenEvent("messages_hidden", { ids: ["m-12", "m-14"] }), [10, 11, 13], true],
    ["cleared history", goldenEvent("history_cleared", { cleared_seq: 11 }), [12, 13, 14], true],
    ["history cleared to the end", goldenEvent("history_cleared", { cleared_seq: 14 }), [], false],
    ["all messages hidden", goldenEvent("messages_hidden", { ids: range(10, 14).map((s) => `m-${s}`) }), [], true],
  ])("drops %s from the timeline and the pins", (_what, event, left, hasMoreBefore) => {
    const state = apply(
      withTimeline(10, 14),
      goldenEvent("pins", { items: [goldenMessage(11), goldenMessage(14)] }),
      event,
    );
    expect(seqs(state)).toEqual(left);
    expect(state.pins.get(chat)?.map((m) => m.seq)).toEqual([11, 14].filter((s) => left.includes(s)));
    expect(state.timelines.get(chat)?.hasMoreBefore).toBe(hasMoreBefore);
  });

  it.each<[string, ClientEvent]>([
    ["hiding what is not there", goldenEvent("messages_hidden", { ids: ["m-99"] })],
    ["clearing below the timeline", goldenEvent("history_cleared", { cleared_seq: 9 })],
  ])("keeps the same state for %s", (_what, event) => {
    const state = withTimeline(10, 14);
    expect(reduceChat(state, event, now)).toBe(state);
  });
});

describe("typing", () => {
  const typing = (action: string, id = user) => goldenEvent("typing", { user_id: id, action: action as never });

  it("holds another action as typing, for six seconds from the event", () => {
    const state = apply(initialChatState(), typing("other"));
    expect(state.typing.get(chat)?.get(user)).toEqual({ action: "typing", until: now + 6_000 });
  });

  it.each([
    ["cancel", typing("cancel")],
    ["a message from them", goldenEvent("messages", { messages: [goldenMessage(30)], reset: false })],
  ])("drops the mark on %s", (_what, event) => {
    const state = apply(initialChatState(), typing("typing"), typing("uploading", "other-user"), event);
    expect([...(state.typing.get(chat)?.keys() ?? [])]).toEqual(["other-user"]);
  });
});

describe("chat list", () => {
  it.each<[string, ConversationSummary, boolean]>([
    ["keeps an emptied saved-messages chat the list no longer has", savedRow(), true],
    ["drops a saved-messages chat that still holds messages", savedRow({ cleared_seq: 4 }), false],
  ])("%s", (_what, saved, kept) => {
    const state = apply(
      initialChatState(),
      goldenEvent("conversations", { items: [saved, row()] }),
      goldenEvent("conversations", { items: [row()] }),
    );
    expect(state.conversations.has("saved-1")).toBe(kept);
  });

  it("empties a removed saved-messages chat but keeps it", () => {
    const saved = savedRow({
      last_seq: 12,
      last_read_seq: 3,
      unread_count: 4,
      cleared_seq: 2,
      last_message: goldenMessage(12),
      last_message_at: "2026-01-02T00:00:00Z",
      settings: { ...row().settings, marked_unread: true },
    });
    const state = apply(
      initialChatState(),
      goldenEvent("conversation", { item: saved }),
      goldenEvent("conversation_removed", { id: "saved-1" }),
    );
    const emptied = state.conversations.get("saved-1");
    // A row leaves out what it does not hold, as the native side writes it.
    expect(emptied).not.toHaveProperty("last_message");
    expect(emptied).not.toHaveProperty("last_message_at");
    expect(emptied).toMatchObject({
      last_read_seq: 12,
      unread_count: 0,
      cleared_seq: 12,
      settings: { marked_unread: false },
    });
  });

  it("forgets everything of another removed chat", () => {
    const state = apply(
      initialChatState(),
      goldenEvent("conversations"),
      goldenEvent("details"),
      goldenEvent("messages"),
      goldenEvent("pending"),
      goldenEvent("typing"),
      goldenEvent("pins"),
      goldenEvent("conversation_removed"),
    );
    const held = [state.conversations, state.details, state.timelines, state.pending, state.typing, state.pins];
    expect(held.map((map) => map.has(chat))).toEqual([false, false, false, false, false, false]);
  });

  it("adds a saved-messages chat known only from its details", () => {
    const details = {
      ...goldenEvent("details").conversation,
      id: "saved-2",
      kind: "saved" as const,
      last_seq: 8,
      cleared_seq: 3,
      member_count: 1,
    };
    const state = apply(initialChatState(), goldenEvent("details", { conversation: details }));
    const added = state.conversations.get("saved-2");
    expect(added).not.toHaveProperty("title");
    expect(added).not.toHaveProperty("photo");
    expect(added).toMatchObject({
      kind: "saved",
      last_read_seq: 8,
      cleared_seq: 8,
      unread_count: 0,
      settings: { sound: "default", mention_alerts: true, pinned_position: null, marked_unread: false },
    });
  });

  it.each([
    ["a lower version is ignored", 4, 5],
    ["an equal version replaces the list", 5, 5],
    ["a higher version replaces the list", 6, 6],
  ])("folders: %s", (_what, version, held) => {
    const first = goldenEvent("folders");
    const next = goldenEvent("folders", { list: { ...first.list, version, folders: [] } });
    const state = apply(initialChatState(), first, next);
    expect(state.folders?.version).toBe(held);
    expect(state.folders?.folders.length === 0).toBe(version >= 5);
  });
});

describe("people", () => {
  it("raises a member's read mark, never lowering it", () => {
    const state = withDetails([member(user, 10), member("u2", 4)]);
    const raised = apply(state, goldenEvent("read", { user_id: user, seq: 12 }));
    expect(raised.details.get(chat)?.members.map((m) => m.last_read_seq)).toEqual([12, 4]);
    expect(reduceChat(raised, goldenEvent("read", { user_id: user, seq: 11 }), now)).toBe(raised);
  });

  it("lays a user's new name and picture over every record of them, keeping the rest", () => {
    const other = { ...goldenEvent("user_updated").user, phone: "+964" };
    const state = apply(
      withDetails([member(user, 1)]),
      goldenEvent("conversation", { item: row({ other_user: other }) }),
      goldenEvent("user_updated", {
        user: { ...other, display_name: "Ana B", phone: undefined, photo: { id: "p1" } },
      }),
    );
    expect(state.conversations.get(chat)?.other_user).toMatchObject({
      display_name: "Ana B",
      photo: { id: "p1" },
      phone: "+964",
    });
    expect(state.details.get(chat)?.members[0].user.display_name).toBe("Ana B");
    expect(state.people.get(user)?.display_name).toBe("Ana B");
  });

  it.each<[string, ClientEvent, [boolean, string | undefined, string | undefined]]>([
    ["coming online", goldenEvent("presence", { online: true }), [true, "old", "recently"]],
    ["going offline with a time", goldenEvent("presence"), [false, "2026-01-02T03:04:05Z", "within_week"]],
    [
      "going offline without time or bucket",
      goldenEvent("presence", { last_seen_at: null, last_seen: null }),
      [false, undefined, "recently"],
    ],
  ])("presence: %s", (_what, event, expected) => {
    const start = apply(
      initialChatState(),
      goldenEvent("presence", { last_seen_at: "old", last_seen: "recently" }),
      goldenEvent("online", { user_ids: [user] }),
    );
    const state = apply(start, event);
    expect([state.online.has(user), state.lastSeenAt.get(user), state.lastSeen.get(user)]).toEqual(expected);
  });

  it("empties the online set when the connection drops", () => {
    const state = apply(initialChatState(), goldenEvent("online"), goldenEvent("connection", { status: "offline" }));
    expect(state.online.size).toBe(0);
  });
});

describe("transfers and drafts", () => {
  it("drops the upload progress of entries that left the outbox", () => {
    const entry = goldenEvent("pending").items[0];
    const state = apply(
      initialChatState(),
      goldenEvent("pending", { items: [entry, { ...entry, client_msg_id: "c2" }] }),
      goldenEvent("upload_progress", { sent_bytes: 50 }),
      goldenEvent("upload_progress", { client_msg_id: "c2", sent_bytes: 60 }),
      goldenEvent("pending", { items: [{ ...entry, client_msg_id: "c2" }] }),
    );
    expect([...state.uploads]).toEqual([["c2", 60]]);
  });

  it("marks cached files and drops their download progress", () => {
    const state = apply(
      initialChatState(),
      goldenEvent("download_progress"),
      goldenEvent("cached", { attachment_ids: [message, "a2"], cached: true }),
    );
    expect([...state.cached]).toEqual([message, "a2"]);
    expect(state.downloads.size).toBe(0);
    expect([...apply(state, goldenEvent("cached", { attachment_ids: ["a2"] })).cached]).toEqual([message]);
  });

  it("counts every draft from elsewhere and ignores thread drafts", () => {
    const draft = goldenEvent("draft_from_elsewhere").draft;
    const chatDraft = goldenEvent("draft_from_elsewhere", { thread_root_id: null });
    const state = apply(initialChatState(), chatDraft, goldenEvent("draft_from_elsewhere"), chatDraft);
    expect(state.draftsFromElsewhere.get(chat)).toEqual({ draft, n: 2 });
  });

  it("keeps the same state for a policy that changes none of its flags", () => {
    const state = apply(initialChatState(), goldenEvent("policy"));
    expect(reduceChat(state, goldenEvent("policy", { calls: false, desktop_min_version: null }), now)).toBe(state);
  });

  it("never keeps spaces", () => {
    expect(apply(initialChatState(), goldenEvent("spaces")).spaces).toBeNull();
  });
});

describe("a thread's new replies", () => {
  const summary = {
    reply_count: 2,
    last_reply_at: "2026-01-02T03:00:00Z",
    last_reply_seq: 2,
    repliers: ["ann"],
    following: true,
    last_read_seq: 2,
  };
  const root = goldenMessage(5, { id: "root", thread: summary });
  const reply = (seq: number, sender = "bob") =>
    goldenMessage(seq, { thread_root_id: "root", sender_id: sender, created_at: `2026-01-02T04:0${seq}:00Z` });
  const opened = apply(initialChatState(), goldenEvent("messages", { messages: [root], reset: true }));
  const thread = (...replies: ReturnType<typeof reply>[]) =>
    goldenEvent("thread", { root, messages: replies, reset: false });
  const rootThread = (state: ChatState) => state.timelines.get(chat)?.messages[0].thread;

  it("count on the root in the timeline, once each", () => {
    const after = apply(opened, thread(reply(2, "ann"), reply(3)), thread(reply(3), reply(4, "ann")));
    expect(rootThread(after)).toEqual({
      ...summary,
      reply_count: 4,
      last_reply_seq: 4,
      last_reply_at: "2026-01-02T04:04:00Z",
      repliers: ["ann", "bob"],
    });
  });

  it("leave the state as it was when they were counted already", () => {
    expect(apply(opened, thread(reply(1), reply(2)))).toBe(opened);
  });
});
