import { describe, expect, it } from "vitest";
import type { Message, OutboxEntry } from "../stores/chatRecords";
import {
  pendingReplies,
  readThreadWidth,
  replyRows,
  threadSeqToRead,
  widthAfterDrag,
  widthAfterKey,
  type ReadView,
} from "./threadPanel.rules";
import { outboxRecord } from "../testing/records";

describe("the kept thread width", () => {
  it.each<[string | null, number]>([
    [null, 380],
    ["", 380],
    ["wide", 380],
    ["400", 400],
    ["401.6", 402],
    ["100", 320],
    ["9000", 520],
  ])("stored %j reads as %d", (stored, px) => {
    expect(readThreadWidth(stored)).toBe(px);
  });

  it.each<[string, number, number, boolean, number]>([
    ["towards the chat widens (ltr)", 1000, 950, false, 430],
    ["away from the chat narrows (ltr)", 1000, 1030, false, 350],
    ["mirrored (rtl)", 300, 350, true, 430],
    ["never past the widest", 1000, 0, false, 520],
    ["never below the narrowest", 1000, 1500, false, 320],
  ])("a drag %s", (_, startX, x, rtl, px) => {
    expect(widthAfterDrag(380, startX, x, rtl)).toBe(px);
  });

  it.each<[string, boolean, number | null]>([
    ["ArrowLeft", false, 400],
    ["ArrowRight", false, 360],
    ["ArrowLeft", true, 360],
    ["ArrowRight", true, 400],
    ["ArrowUp", false, null],
  ])("%s (rtl %s) gives %j", (key, rtl, px) => {
    expect(widthAfterKey(380, key, rtl)).toBe(px);
  });

  it("a key at the edge stays there", () => {
    expect(widthAfterKey(520, "ArrowLeft", false)).toBe(520);
  });
});

describe("reading the thread", () => {
  const seen: ReadView = {
    atEnd: true,
    visible: true,
    focused: true,
    hasMoreAfter: false,
    lastReplySeq: 9,
    lastReadSeq: 4,
  };
  it.each<[string, Partial<ReadView>, number | null]>([
    ["at the end of a visible, focused panel", {}, 9],
    ["not while scrolled up", { atEnd: false }, null],
    ["not while the window is hidden", { visible: false }, null],
    ["not while the window has no focus", { focused: false }, null],
    ["not while newer replies are still to load", { hasMoreAfter: true }, null],
    ["not when already read", { lastReadSeq: 9 }, null],
    ["not without replies", { lastReplySeq: null }, null],
  ])("%s", (_, change, seq) => {
    expect(threadSeqToRead({ ...seen, ...change })).toBe(seq);
  });
});

const me = "me";
const reply = (seq: number, sender: string, extra: Partial<Message> = {}): Message => ({
  id: `m${seq}`,
  conversation_id: "c",
  seq,
  sender_id: sender,
  client_msg_id: `k${seq}`,
  kind: "text",
  body: `reply ${seq}`,
  thread_root_id: "root",
  ...extra,
});

describe("reply rows", () => {
  it("names each run of another's replies, ends it with the avatar, and leaves out deleted ones", () => {
    const rows = replyRows(
      [
        reply(1, "omar"),
        reply(2, "omar"),
        reply(3, "sara", { deleted_at: "2026-05-20T08:00:00Z" }),
        reply(4, "omar"),
        reply(5, me),
        reply(6, me),
        reply(7, "sara"),
      ],
      me,
    );
    expect(rows.map((row) => [row.message.seq, row.showName, row.showAvatar])).toEqual([
      [1, true, false],
      [2, false, false],
      [4, false, true],
      [5, false, false],
      [6, false, true],
      [7, true, true],
    ]);
  });

  it("shows outbox entries of this thread that have not arrived as replies", () => {
    const entry = (id: string, root: string | null): OutboxEntry =>
      outboxRecord({ client_msg_id: id, thread_root_id: root });
    const outbox = [entry("k1", "root"), entry("k8", "root"), entry("k9", "other"), entry("k10", null)];
    expect(pendingReplies(outbox, "root", [reply(1, me)]).map((e) => e.client_msg_id)).toEqual(["k8"]);
  });
});
