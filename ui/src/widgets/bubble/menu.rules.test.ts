import { describe, expect, it } from "vitest";
import type { Message } from "../../stores/chatRecords";
import { abilitiesFor, menuEntries, type MenuContext, type MenuEntry } from "./menu.rules";

const now = Date.parse("2026-01-01T10:00:00Z");
const me = "u-me";

function message(fields: Partial<Message>): Message {
  return {
    id: "m",
    conversation_id: "c",
    seq: 1,
    sender_id: me,
    client_msg_id: null,
    kind: "text",
    body: "hi",
    thread_root_id: null,
    ...fields,
  };
}

const ctx = (more: Partial<MenuContext> = {}): MenuContext => ({
  meId: me,
  chatKind: "group",
  encrypted: false,
  inThreadPanel: false,
  now,
  canReact: true,
  canSend: true,
  canPin: true,
  receiptsOn: false,
  read: false,
  ...more,
});

const editable = { editable_until: "2026-01-01T11:00:00Z" };

describe("menuEntries", () => {
  const all: MenuEntry[] = ["react", "reply", "thread", "copy", "forward", "pin", "select", "edit", "delete"];
  it.each([
    ["own editable text in a group has everything", message(editable), ctx(), all],
    ["a deleted message has no menu", message({ deleted_at: "t" }), ctx(), []],
    [
      "past the edit window there is no edit",
      message({ editable_until: "2026-01-01T09:00:00Z" }),
      ctx(),
      all.filter((e) => e !== "edit"),
    ],
    [
      "encrypted direct chat: no thread, no forward",
      message(editable),
      ctx({ chatKind: "dm", encrypted: true }),
      all.filter((e) => e !== "thread" && e !== "forward"),
    ],
    [
      "restricted: no reactions, reply or new thread",
      message({ sender_id: "other" }),
      ctx({ canReact: false, canSend: false }),
      ["copy", "forward", "pin", "select", "delete"],
    ],
    [
      "a root with replies keeps its thread entry even when sending is closed",
      message({
        sender_id: "other",
        thread: {
          reply_count: 2,
          last_reply_at: null,
          last_reply_seq: 2,
          repliers: [],
          following: false,
          last_read_seq: null,
        },
      }),
      ctx({ canSend: false, canReact: false }),
      ["thread", "copy", "forward", "pin", "select", "delete"],
    ],
    [
      "in the thread panel: no reply, select or edit",
      message({ ...editable, thread_root_id: "r" }),
      ctx({ inThreadPanel: true }),
      ["react", "copy", "forward", "pin", "delete"],
    ],
    [
      "a sticker has no copy",
      message({ sticker: { id: "s" }, body: null }),
      ctx({ canPin: false }),
      ["react", "reply", "thread", "forward", "select", "delete"],
    ],
    [
      "receipts on: who read an own group message",
      message({}),
      ctx({ receiptsOn: true, canReact: false, canSend: false }),
      ["copy", "forward", "pin", "whoRead", "select", "delete"],
    ],
    [
      "receipts on: read time of a read own direct message",
      message({}),
      ctx({ chatKind: "dm", receiptsOn: true, read: true, canReact: false, canSend: false }),
      ["copy", "forward", "pin", "readAt", "select", "delete"],
    ],
    [
      "no read time while unread",
      message({}),
      ctx({ chatKind: "dm", receiptsOn: true, canReact: false, canSend: false }),
      ["copy", "forward", "pin", "select", "delete"],
    ],
    [
      "a file without caption has no copy",
      message({ kind: "file", body: null, sender_id: "x" }),
      ctx(),
      ["react", "reply", "thread", "forward", "pin", "select", "delete"],
    ],
  ])("%s", (_name, msg, context, entries) => {
    expect([...menuEntries(msg, context)].sort()).toEqual([...entries].sort());
  });
});

describe("abilitiesFor", () => {
  it.each([
    ["unmoderated chat", null, { canReact: true, canSend: true, canPin: true }],
    [
      "restricted member",
      { can_send: false, restricted_until: "2026-01-02T00:00:00Z", permissions: { pin: "everyone" } },
      { canReact: false, canSend: false, canPin: true },
    ],
    [
      "admins-only sending still allows reactions",
      { can_send: false, permissions: { send: "admins", pin: "admins" } },
      { canReact: true, canSend: false, canPin: false },
    ],
    [
      "moderators pin",
      { can_send: true, can_moderate: true, permissions: { pin: "admins" } },
      { canReact: true, canSend: true, canPin: true },
    ],
  ] as const)("%s", (_name, moderation, abilities) => {
    expect(abilitiesFor(moderation as never, now)).toEqual(abilities);
  });
});
