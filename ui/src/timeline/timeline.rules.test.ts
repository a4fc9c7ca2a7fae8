import { describe, expect, it } from "vitest";
import type { Message, OutboxEntry } from "../stores/chatRecords";
import { goldenMessage } from "../testing/goldenEvents";
import {
  type ItemsInput,
  builtFrom,
  dayKey,
  dayKeys,
  firstScroll,
  isAtBottom,
  keptItems,
  leaveAnchor,
  markReadSeq,
  heldOutbox,
  leavingMessages,
  mentionSeqs,
  prependScrollTop,
  dividerScrollTop,
  shownMessages,
  shownOutbox,
  timelineItems,
  onlyOlder,
  withOlderItems,
} from "./timeline.rules";
import { outboxRecord } from "../testing/records";

const me = "me";
const noon = new Date(2026, 5, 10, 12, 0).getTime();
const min = 60_000;

const msg = (seq: number, sender: string, at: number, change: Partial<Message> = {}): Message =>
  goldenMessage(seq, {
    sender_id: sender,
    created_at: new Date(at).toISOString(),
    kind: "text",
    deleted_at: null,
    client_msg_id: null,
    ...change,
  });
const entry = (id: string, change: Partial<OutboxEntry> = {}): OutboxEntry =>
  outboxRecord({ client_msg_id: id, body: "hi", ...change });

const input = (messages: Message[], change: Partial<ItemsInput> = {}): ItemsInput => ({
  messages,
  pending: [],
  leaving: new Set(),
  myId: me,
  groupLike: true,
  dividerAfter: null,
  hasMoreBefore: true,
  startNote: "plain",
  now: noon + 10 * min,
  ...change,
});

// The items as short words: D day, N divider, G gap, S start note, seq±name/avatar, P pending.
const shape = (change: Partial<ItemsInput> & { messages: Message[] }) =>
  timelineItems(input(change.messages, change))
    .map((item) => {
      switch (item.type) {
        case "day":
          return "D";
        case "nd":
          return "N";
        case "gap":
          return "G";
        case "start":
          return `S:${item.note}`;
        case "pending":
          return "P";
        case "msg":
          return `${item.message.seq}${item.showName ? "n" : ""}${item.showAvatar ? "a" : ""}`;
      }
    })
    .join(" ");

describe("runs and separators", () => {
  const cases: Array<[string, Partial<ItemsInput> & { messages: Message[] }, string]> = [
    ["4 minutes apart is one run", { messages: [msg(1, "ann", noon), msg(2, "ann", noon + 4 * min)] }, "D 1n 2a"],
    ["5 minutes apart is two runs", { messages: [msg(1, "ann", noon), msg(2, "ann", noon + 5 * min)] }, "D 1na G 2na"],
    [
      "across midnight is two runs with a day",
      {
        messages: [
          msg(1, "ann", new Date(2026, 5, 9, 23, 59).getTime()),
          msg(2, "ann", new Date(2026, 5, 10, 0, 1).getTime()),
        ],
      },
      "D 1na D G 2na",
    ],
    [
      "a system message never continues a run",
      { messages: [msg(1, "ann", noon, { kind: "system" }), msg(2, "ann", noon + min)] },
      "D 1na G 2na",
    ],
    ["own messages carry no name or avatar", { messages: [msg(1, me, noon), msg(2, me, noon + min)] }, "D 1 2"],
    [
      "no names in a direct chat",
      { messages: [msg(1, "ann", noon), msg(2, "bob", noon)], groupLike: false },
      "D 1 G 2",
    ],
    [
      "the divider starts a run, before the first unread from someone else",
      {
        messages: [msg(1, "ann", noon), msg(2, me, noon), msg(3, "ann", noon + min), msg(4, "ann", noon + 2 * min)],
        dividerAfter: 1,
      },
      "D 1na G 2 N 3n 4a",
    ],
    [
      "the start note when nothing is older",
      { messages: [msg(1, "ann", noon)], hasMoreBefore: false, startNote: "e2e" },
      "S:e2e D 1na",
    ],
    [
      "pending follow a recent own message without a gap",
      { messages: [msg(1, me, noon + 8 * min)], pending: [entry("x")] },
      "D 1 P",
    ],
    ["pending after someone else get a gap", { messages: [msg(1, "ann", noon)], pending: [entry("x")] }, "D 1na G P"],
  ];
  it.each(cases)("%s", (_, change, expected) => {
    expect(shape(change)).toBe(expected);
  });
});

describe("items worked out anew", () => {
  it("keeps the objects of the items that show the same, and only those", () => {
    const held = [msg(5, "ann", noon), msg(6, "ann", noon + min), msg(7, "bob", noon + 2 * min)];
    const prev = timelineItems(input(held));
    const edited = msg(7, "bob", noon + 2 * min, { body: "edited" });
    // An older page of the same sender in front: the day now starts earlier, and 5 no longer
    // starts its run, so it loses its name; 7 was edited.
    const next = keptItems(prev, timelineItems(input([msg(4, "ann", noon - min), held[0], held[1], edited])));
    const kept = next.filter((item) => prev.includes(item)).map((item) => item.key);
    expect(kept).toEqual([held[1].id, `gap:${held[2].id}`]);
    expect(keptItems([], prev)).toBe(prev);
  });
});

describe("items built from a message on", () => {
  // Runs across a day, a divider, a start note and a pending entry: every kind of item and every
  // rule that looks at the message before.
  const chat = [
    msg(1, "ann", noon - 25 * 60 * min),
    msg(2, "ann", noon - 24 * 60 * min),
    msg(3, "ann", noon - 2 * min),
    msg(4, me, noon - min),
    msg(5, "bob", noon),
    msg(6, "bob", noon + min),
    msg(7, "bob", noon + 9 * min),
  ];
  const whole = { hasMoreBefore: false, dividerAfter: 4, pending: [entry("x")] } as const;
  const all = timelineItems(input(chat, whole));
  it.each(chat.map((m, from) => [m.seq, from]))(
    "from message %i on, they are the whole list's items from that message's own on",
    (_, from) => {
      const built = timelineItems(input(chat, { ...whole, from }));
      const cut = all.length - built.length;
      expect(built).toEqual(all.slice(cut));
      // Cut right after the message before, so its day, divider and gap are kept.
      expect(cut === 0 ? "none" : all[cut - 1].type).toBe(from === 0 ? "none" : "msg");
      expect(built.flatMap((item) => (item.type === "msg" ? [item.message.seq] : []))).toEqual(
        chat.slice(from).map((m) => m.seq),
      );
    },
  );

  // Every seam: a day, a divider, a run going on across it (names and avatars) or broken by a gap.
  it.each(chat.map((m, from) => [m.seq, from]))(
    "from message %i on, older items joined in front of those built later are the same",
    (_, from) => {
      const wanted = timelineItems(input(chat, { ...whole, from }));
      for (let builtAt = from + 1; builtAt < chat.length; builtAt += 1) {
        const built = timelineItems(input(chat, { ...whole, from: builtAt }));
        const joined = withOlderItems(input(chat, { ...whole, from }), built, builtAt);
        expect(joined, `built from message ${chat[builtAt].seq} on`).toEqual(wanted);
        // The built objects stay as they are, so their rows are not drawn again.
        expect(joined.slice(joined.length - built.length).every((item, i) => item === built[i])).toBe(true);
      }
    },
  );

  it("joins only when nothing but an earlier start changed", () => {
    const built = input(chat, { ...whole, from: 4 });
    expect(onlyOlder(built, { ...built, from: 2, now: built.now + min })).toBe(true);
    expect(onlyOlder(built, { ...built, from: 4 })).toBe(false);
    expect(onlyOlder(built, { ...built, from: 5 })).toBe(false);
    expect(onlyOlder(built, { ...built, from: 2, messages: [...chat] })).toBe(false);
    expect(onlyOlder(built, { ...built, from: 2, pending: [] })).toBe(false);
    expect(onlyOlder(built, { ...built, from: 2, leaving: new Set() })).toBe(false);
    expect(onlyOlder(built, { ...built, from: 2, dividerAfter: 5 })).toBe(false);
    expect(onlyOlder(built, { ...built, from: 2, hasMoreBefore: true })).toBe(false);
  });
});

describe("the messages built", () => {
  const seqs = (n: number) => Array.from({ length: n }, (_, i) => ({ seq: i * 2 + 1 }));
  it.each([
    ["a short chat, all of it", seqs(50), null, -1, 0],
    ["a long chat, its newest", seqs(1000), null, -1, 800],
    ["back to the message asked for", seqs(1000), 201, -1, 100],
    ["a seq no longer held, from the next one", seqs(1000), 200, -1, 100],
    ["never fewer than the newest", seqs(1000), 1999, -1, 800],
    ["back to the divider", seqs(1000), null, 30, 30],
    ["a seq older than all, everything", seqs(1000), -5, -1, 0],
  ] as const)("%s", (_, messages, fromSeq, divider, expected) => {
    expect(builtFrom(messages, fromSeq, divider)).toBe(expected);
  });
});

describe("days", () => {
  it("reads each time's own local day, in order or not", () => {
    const times = [
      new Date(2026, 2, 28, 23, 59).getTime(),
      new Date(2026, 2, 29, 0, 0).getTime(),
      new Date(2026, 2, 29, 12, 0).getTime(),
      new Date(2026, 2, 29, 23, 59, 59, 999).getTime(),
      new Date(2026, 2, 30, 0, 0).getTime(),
      new Date(2026, 2, 29, 8, 0).getTime(),
      new Date(2026, 9, 25, 1, 30).getTime(),
      Number.NaN,
      0,
    ];
    expect(dayKeys(times)).toEqual(times.map(dayKey));
  });
});

describe("what is shown", () => {
  it("leaves_out_deleted_messages_except_those_leaving", () => {
    const list = [msg(1, "a", noon), msg(2, "a", noon, { deleted_at: "x" }), msg(3, "a", noon, { deleted_at: "x" })];
    expect(shownMessages(list, new Set(["m-3"])).map((m) => m.seq)).toEqual([1, 3]);
  });

  it("shows_a_timeline_without_deleted_messages_as_it_stands", () => {
    const list = [msg(1, "a", noon), msg(2, "a", noon)];
    expect(shownMessages(list, new Set())).toBe(list);
  });

  it("shows_outbox_entries_of_the_chat_whose_message_has_not_arrived", () => {
    const entries = [
      entry("a"),
      entry("b"),
      entry("t", { thread_root_id: "r" }),
      entry("u", { thread_root_id: "r", also_in_chat: true }),
    ];
    expect(shownOutbox(entries, [msg(1, me, noon, { client_msg_id: "b" })]).map((e) => e.client_msg_id)).toEqual([
      "a",
      "u",
    ]);
  });
});

describe("scrolling", () => {
  it.each([
    [{ top: 500, height: 1000, client: 460 }, false, true],
    [{ top: 400, height: 1000, client: 460 }, false, false],
    [{ top: 540, height: 1000, client: 460 }, true, false],
  ])("at bottom %j (newer: %s) is %s", (scroll, more, expected) => {
    expect(isAtBottom(scroll, more)).toBe(expected);
  });

  it("keeps_the_visible_messages_still_when_older_ones_are_prepended", () => {
    expect(prependScrollTop(30, 2000, 3200)).toBe(1230);
    expect(dividerScrollTop(40)).toBe(0);
    expect(dividerScrollTop(500)).toBe(428);
  });

  it.each([
    [
      "divider first",
      { dividerShown: true, anchor: { seq: 5, offset: 9 }, seqs: [5], hasMoreBefore: true },
      { kind: "divider" },
    ],
    [
      "a rendered anchor",
      { dividerShown: false, anchor: { seq: 5, offset: 9 }, seqs: [4, 5], hasMoreBefore: true },
      { kind: "anchor", anchor: { seq: 5, offset: 9 } },
    ],
    [
      "an anchor older than the window",
      { dividerShown: false, anchor: { seq: 2, offset: 9 }, seqs: [40, 41], hasMoreBefore: true },
      { kind: "jump", anchor: { seq: 2, offset: 9 } },
    ],
    [
      "an anchor that cannot be reached",
      { dividerShown: false, anchor: { seq: 2, offset: 9 }, seqs: [40], hasMoreBefore: false },
      { kind: "end" },
    ],
    [
      "an anchor held among many",
      { dividerShown: false, anchor: { seq: 7, offset: 9 }, seqs: [1, 3, 5, 7, 9, 11], hasMoreBefore: true },
      { kind: "anchor", anchor: { seq: 7, offset: 9 } },
    ],
    [
      "an anchor in a gap of the history",
      { dividerShown: false, anchor: { seq: 6, offset: 9 }, seqs: [1, 3, 5, 7, 9, 11], hasMoreBefore: true },
      { kind: "end" },
    ],
    [
      "an anchor past the newest",
      { dividerShown: false, anchor: { seq: 12, offset: 9 }, seqs: [1, 3, 5, 7, 9, 11], hasMoreBefore: true },
      { kind: "end" },
    ],
    ["nothing held", { dividerShown: false, anchor: null, seqs: [1], hasMoreBefore: true }, { kind: "end" }],
  ] as const)("first scroll: %s", (_, { seqs, ...given }, expected) => {
    expect(firstScroll({ ...given, messages: seqs.map((seq) => ({ seq })) })).toEqual(expected);
  });

  it("remembers_the_first_message_reaching_into_the_viewport", () => {
    const rows = [
      { seq: 1, top: -90, bottom: -10 },
      { seq: -1, top: -10, bottom: 30 },
      { seq: 3, top: 30, bottom: 80 },
    ];
    expect(leaveAnchor(rows)).toEqual({ seq: 3, offset: 30 });
    expect(leaveAnchor([])).toBeNull();
  });
});

describe("mark read", () => {
  const base = {
    atBottom: true,
    visible: true,
    focused: true,
    lastLoadedSeq: 9,
    lastReadSeq: 5,
    sentSeq: 0,
    markedUnreadPending: false,
  };
  it.each([
    ["new messages at the bottom", {}, 9],
    ["scrolled up", { atBottom: false }, null],
    ["window in the background", { focused: false }, null],
    ["page hidden", { visible: false }, null],
    ["already read", { lastReadSeq: 9 }, null],
    ["already sent", { sentSeq: 9 }, null],
    ["marked unread at open, even when read", { lastReadSeq: 9, sentSeq: 9, markedUnreadPending: true }, 9],
  ] as const)("%s", (_, change, expected) => {
    expect(markReadSeq({ ...base, ...change })).toBe(expected);
  });
});

it("lists_unread_mentions_of_me_from_others_that_stand", () => {
  const list = [
    msg(4, "ann", noon, { mentions: [me] }), // already read
    msg(6, "ann", noon, { mentions: [me, "bob"] }),
    msg(7, me, noon, { mentions: [me] }), // own
    msg(8, "ann", noon, { mentions: ["bob"] }),
    msg(9, "ann", noon, { mentions: [me], deleted_at: "x" }),
    msg(10, "bob", noon, { mentions: [me] }),
  ];
  expect(mentionSeqs(list, 5, me)).toEqual([6, 10]);
});

describe("no blinking", () => {
  const sending = entry("x");
  const failed = entry("y", { state: { kind: "failed", code: "e" } });
  const t0 = 1_000;
  const cases: Array<[string, () => Map<string, unknown>, string[]]> = [
    ["a sending entry that left the outbox is held", () => heldOutbox([sending, failed], [], [], new Map(), t0), ["x"]],
    [
      "until its message arrives",
      () =>
        heldOutbox(
          [],
          [],
          [msg(1, me, noon, { client_msg_id: "x" })],
          new Map([["x", { entry: sending, since: t0 }]]),
          t0 + 10,
        ),
      [],
    ],
    [
      "or the outbox lists it again",
      () => heldOutbox([], [sending], [], new Map([["x", { entry: sending, since: t0 }]]), t0 + 10),
      [],
    ],
    ["or 1500 ms passed", () => heldOutbox([], [], [], new Map([["x", { entry: sending, since: t0 }]]), t0 + 1500), []],
    [
      "still held before that",
      () => heldOutbox([], [], [], new Map([["x", { entry: sending, since: t0 }]]), t0 + 1499),
      ["x"],
    ],
  ];
  it.each(cases)("%s", (_, run, expected) => {
    expect([...run().keys()]).toEqual(expected);
  });

  const gone = msg(1, "ann", noon, { deleted_at: "x" });
  it.each([
    ["a message deleted while shown collapses", new Set(["m-1"]), new Map(), t0, false, ["m-1"]],
    ["one never shown does not", new Set<string>(), new Map(), t0, false, []],
    ["it is gone after 260 ms", new Set(["m-1"]), new Map([["m-1", t0]]), t0 + 260, false, []],
    ["with reduced motion it goes at once", new Set(["m-1"]), new Map(), t0, true, []],
  ] as const)("%s", (_, before, leaving, at, reduced, expected) => {
    expect([...leavingMessages(before, [gone], leaving, at, reduced).keys()]).toEqual(expected);
  });
});
