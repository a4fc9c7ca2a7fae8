// @vitest-environment happy-dom
import { describe, expect, it, vi } from "vitest";
import { formatTime } from "../i18n";
import type { Message } from "../stores/chatRecords";
import { renderPage } from "../testing/renderPage";
import { type ItemContext, TimelineItemView } from "./TimelineItemView";
import { type RowActions, useRowActions } from "./useRowActions";

// Each drawing of a bubble formats its time once: the count tells when a bubble drew again.
vi.mock("../i18n", async (original) => {
  const i18n = await original<typeof import("../i18n")>();
  return { ...i18n, formatTime: vi.fn(i18n.formatTime) };
});

const meId = "u-me";
const nameOf = (id: string) => (id === meId ? "Me" : "Ann");

function message(fields: Partial<Message>): Message {
  return {
    id: "m2",
    conversation_id: "c1",
    seq: 2,
    sender_id: meId,
    client_msg_id: null,
    kind: "text",
    body: "see you then",
    thread_root_id: null,
    created_at: "2026-01-01T10:00:00Z",
    ...fields,
  };
}

const original = message({ id: "m1", seq: 1, sender_id: "u-ann", body: "lunch at noon?" });

const actions: RowActions = {
  chat: { id: "c1", kind: "group", encrypted: false },
  bubbleChat: { kind: "group", encrypted: false },
  onReport: () => undefined,
  renderCall: () => null,
};

function context(fields: Partial<ItemContext> = {}): ItemContext {
  return {
    ...actions,
    meId,
    now: Date.parse("2026-01-01T12:00:00Z"),
    nameOf,
    readUpTo: () => false,
    onJumpToSeq: () => undefined,
    onOpenThread: () => undefined,
    selected: new Set(),
    messageOf: () => null,
    ...fields,
  };
}

const row = (msg: Message) => ({
  type: "msg" as const,
  key: msg.id,
  message: msg,
  showName: false,
  showAvatar: false,
  leaving: false,
});

// The rows are kept from one render of the list to the next: each change that reaches a drawn row,
// through its message or through the items' context, draws it again.
describe("a drawn message row", () => {
  const first = message({ reply_to_id: "m1" });
  it.each([
    ["is edited", row(message({ reply_to_id: "m1", edited_at: "2026-01-01T10:05:00Z" })), context(), "bubble-edited"],
    [
      "is reacted to",
      row(message({ reply_to_id: "m1", reactions: [{ emoji: "👍", count: 1, user_ids: ["u-ann"] }] })),
      context(),
      "\u2068👍\u2069 1: \u2068Ann\u2069",
    ],
    ["is read", row(first), context({ readUpTo: (seq) => seq <= 2 }), 'aria-label="Read"'],
    ["is selected", row(first), context({ selected: new Set(["m2"]) }), "data-selected"],
    [
      "answers a message loaded since",
      row(first),
      context({ messageOf: (id) => (id === "m1" ? original : null) }),
      "lunch at noon?",
    ],
  ])("draws again when it %s", (_name, next, nextContext, expected) => {
    const page = renderPage(<TimelineItemView item={row(first)} context={context()} />);
    expect(page.html()).not.toContain(expected);
    page.rerender(<TimelineItemView item={next} context={nextContext} />);
    expect(page.html()).toContain(expected);
    page.unmount();
  });
});

describe("the rows' share of the items' context", () => {
  it("draws no bubble again when something of the context the row does not show changes", () => {
    const drawn = vi.mocked(formatTime);
    const item = row(message({}));
    const first = context();
    const page = renderPage(<TimelineItemView item={item} context={first} />);
    const before = drawn.mock.calls.length;
    page.rerender(<TimelineItemView item={item} context={{ ...first, selected: new Set(["m9"]) }} />);
    expect(drawn.mock.calls.length).toBe(before);
    page.unmount();
  });

  // The same objects while what they are made of stays the same, new ones when it changes.
  it.each([
    ["the same chat", ["c1", "group", false, meId, nameOf], true],
    ["another chat", ["c2", "group", false, meId, nameOf], false],
    ["a chat that became encrypted", ["c1", "group", true, meId, nameOf], false],
    ["other names", ["c1", "group", false, meId, (id: string) => id], false],
  ] as const)("%s", (_name, next, same) => {
    const seen: (RowActions | null)[] = [];
    function Probe({ args }: { args: Parameters<typeof useRowActions> }) {
      seen.push(useRowActions(...args));
      return null;
    }
    const page = renderPage(<Probe args={["c1", "group", false, meId, nameOf]} />);
    page.rerender(<Probe args={[...next]} />);
    expect([seen.length, seen.at(-1) === seen[0], seen.at(-1)?.chat.id]).toEqual([2, same, next[0]]);
    page.unmount();
  });
});
