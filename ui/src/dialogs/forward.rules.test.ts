import { describe, expect, it } from "vitest";
import { channelRecord, moderationRecord } from "../testing/records";
import type { ConversationSummary } from "../stores/chatRecords";
import { ForwardIds, forwardTargets } from "./forward.rules";

const now = Date.parse("2026-05-20T12:00:00Z");

function chat(id: string, change: Partial<ConversationSummary>): ConversationSummary {
  return {
    id,
    kind: "group",
    encrypted: false,
    title: id,
    other_user: undefined,
    moderation: undefined,
    channel: undefined,
    ...change,
  } as ConversationSummary;
}

describe("forward targets", () => {
  const chats = [
    chat("open", {}),
    chat("secret", { encrypted: true }),
    chat("direct", { kind: "dm", title: undefined, other_user: { id: "u", username: "omar", display_name: "Omar" } }),
    chat("news", { kind: "channel", channel: channelRecord({ can_post: false }) }),
    chat("posting", { kind: "channel", channel: channelRecord({ can_post: true }) }),
    chat("muted", { moderation: moderationRecord({ can_send: false, restricted_until: "2026-05-20T13:00:00Z" }) }),
    chat("admins", { moderation: moderationRecord({ can_send: false, permissions: { send: "admins" } }) }),
  ];
  const titleOf = (c: ConversationSummary) => c.title ?? c.other_user?.display_name ?? "";

  it.each([
    ["", false, ["open", "direct", "posting"]],
    // Direct chats are left out while the account requires encryption.
    ["", true, ["open", "posting"]],
    ["OPE", false, ["open"]],
    // The other person's username finds the direct chat.
    ["omar", false, ["direct"]],
  ])("%j (encryption required: %s)", (query, required, ids) =>
    expect(forwardTargets(chats, query, titleOf, required, now).map((c) => c.id)).toEqual(ids),
  );
});

describe("forward client ids", () => {
  it("are the same when a forward is repeated, per target and message, and new once it went through", () => {
    let n = 0;
    const ids = new ForwardIds(() => `id-${(n += 1)}`);
    const first = ids.items("a", ["m1", "m2"]);
    expect(first).toEqual([
      { message_id: "m1", client_msg_id: "id-1" },
      { message_id: "m2", client_msg_id: "id-2" },
    ]);
    expect(ids.items("a", ["m1", "m2"])).toEqual(first);
    expect(ids.items("b", ["m1"])).toEqual([{ message_id: "m1", client_msg_id: "id-3" }]);
    ids.done("a", ["m1", "m2"]);
    expect(ids.items("a", ["m1"])).toEqual([{ message_id: "m1", client_msg_id: "id-4" }]);
  });
});
