import { describe, expect, it } from "vitest";
import { goldenEvent, goldenMessage } from "../testing/goldenEvents";
import type { ChatSettings, ConversationSummary } from "./chatRecords";
import { reduceChat } from "./chatReducer";
import { initialChatState } from "./chatState";
import { defaultSettings, listRow } from "./listRows";

const wire = (change: Partial<ConversationSummary> = {}): ConversationSummary => ({
  ...goldenEvent("conversation").item,
  ...change,
});

// A row with every value the native side may write.
const everything = (): ConversationSummary =>
  wire({
    kind: "dm",
    encrypted: true,
    other_user: { ...goldenEvent("user_updated").user },
    draft: { thread_root_id: null, text: "later", reply_to_id: null, reply_quote: null },
    last_message: goldenMessage(7, { body: "hi", deleted_at: null, deleted_by: null }),
    last_message_at: "2026-01-02T03:04:05Z",
    large: true,
    channel: { space_id: null, visibility: "public", is_default: false, can_post: true, read_only: false, topic: null },
    photo: { id: "photo-1" },
    moderation: {
      can_send: true,
      can_moderate: false,
      restricted_until: null,
      permissions: null,
      slow_mode_seconds: 0,
      next_send_at: null,
    },
    request: { by_user_id: "someone" },
    unread_count: 3,
    last_seq: 7,
    last_read_seq: 4,
    scheduled_count: 2,
    member_count: 2,
    cleared_seq: 1,
  });

describe("the list's own row", () => {
  it("keeps every value of the row, and of the last message what its preview and sender need", () => {
    const { last_message: message, ...rest } = everything();
    expect(listRow(everything())).toEqual({
      ...rest,
      last_message: { sender_id: message!.sender_id, kind: "text", body: "hi" },
    });
    const shown = {
      body: "caption",
      poll: { question: "?", options: [], multi: false, my_choices: [], voters: 0 },
      deleted_at: "2026-01-02T00:00:00Z",
      deleted_by: "someone",
      attachment: goldenEvent("pending").items[0].attachment,
      attachments: [goldenEvent("pending").items[0].attachment],
      sticker: { id: "sticker-1", format: "static" },
    };
    const kept = listRow(wire({ last_message: { ...goldenMessage(2), ...shown } as never }));
    expect(kept.last_message).toEqual({ sender_id: goldenMessage(2).sender_id, kind: "text", ...shown });
  });

  it("leaves out what the native side leaves out, and of a whole last message what no preview reads", () => {
    const row = listRow(wire({ last_message: goldenMessage(3, { body: null }) }));
    for (const absent of ["encrypted", "other_user", "draft", "photo", "request", "last_message_at"]) {
      expect(row).not.toHaveProperty(absent);
    }
    // Its id, seq, nulls and empty lists are not kept.
    expect(Object.keys(row.last_message!).sort()).toEqual(["kind", "sender_id"]);
    expect(listRow(wire({ last_message: null as never })).last_message).toBeNull();
  });

  it("is the same row made again", () => {
    const once = listRow(everything());
    expect(listRow(structuredClone(once))).toEqual(once);
    expect(listRow(once)).toEqual(listRow(everything()));
  });

  it.each<[string, Partial<ChatSettings>, boolean]>([
    ["settings nobody changed are the one shared object", {}, true],
    ["a mute is its own", { muted_until: "9999-12-31T23:59:59Z" }, false],
    ["another sound is its own", { sound: "chime" }, false],
    ["alerts off are their own", { mention_alerts: false }, false],
    ["a pin is its own", { pinned_at: "2026-01-01T00:00:00Z", pinned_position: 0 }, false],
    ["the archive is its own", { archived_at: "2026-01-01T00:00:00Z" }, false],
    ["a chat marked unread is its own", { marked_unread: true }, false],
  ])("%s", (_what, change, shared) => {
    const settings = { ...defaultSettings, ...change };
    const row = listRow(wire({ settings }));
    expect(row.settings === defaultSettings).toBe(shared);
    expect(row.settings).toEqual(settings);
  });

  it("is what the store holds, from a whole list and from a single row alike", () => {
    const items = () => [wire({ id: "a", last_message: goldenMessage(1) }), wire({ id: "b", title: "B" })];
    const listed = reduceChat(initialChatState(), goldenEvent("conversations", { items: items() }), 0);
    expect([...listed.conversations.values()]).toEqual(items().map((item) => listRow(item)));
    expect(listed.conversations.get("a")?.last_message).not.toHaveProperty("id");
    expect(listed.conversations.get("a")?.settings).toBe(listed.conversations.get("b")?.settings);

    const item = wire({ id: "a", title: "C", last_message: goldenMessage(2) });
    const changed = reduceChat(listed, goldenEvent("conversation", { item }), 0);
    expect(changed.conversations.get("a")).toEqual(
      listRow(wire({ id: "a", title: "C", last_message: goldenMessage(2) })),
    );
    expect(changed.conversations.get("a")?.last_message).not.toHaveProperty("seq");
    expect(changed.conversations.get("b")).toBe(listed.conversations.get("b"));
  });
});
