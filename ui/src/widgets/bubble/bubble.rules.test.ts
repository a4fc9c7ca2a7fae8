import { describe, expect, it } from "vitest";
import { translate, type TextKey, type TextParams } from "../../i18n";
import type { Message } from "../../stores/chatRecords";
import {
  bodyView,
  deleteBody,
  deletePlan,
  failedReason,
  messagePreview,
  messageTick,
  nextChoices,
  pollAfterVote,
  replyQuote,
  systemView,
  uploadShares,
  type DeleteContext,
  type Poll,
  type SystemContext,
} from "./bubble.rules";

const me = "u-me";
const ann = "u-ann";
const bob = "u-bob";
const names: Record<string, string> = { [me]: "Me", [ann]: "Ann", [bob]: "Bob" };

function message(fields: Partial<Message>): Message {
  return {
    id: "m1",
    conversation_id: "c1",
    seq: 1,
    sender_id: ann,
    client_msg_id: null,
    kind: "text",
    body: "hi",
    thread_root_id: null,
    created_at: "2026-01-01T10:00:00Z",
    ...fields,
  };
}

const render = (text: { key: TextKey; params?: TextParams } | { plain: string } | { error: string }) =>
  "plain" in text ? text.plain : "error" in text ? `error:${text.error}` : translate("en", text.key, text.params);

describe("bodyView", () => {
  it.each([
    ["deleted by an admin", message({ deleted_at: "t", deleted_by: bob }), false, "Deleted by an admin."],
    ["deleted by its sender", message({ deleted_at: "t", deleted_by: ann }), false, "This message was deleted."],
    ["unreadable", message({ kind: "encrypted" }), false, "encrypted"],
    ["file in an unaccepted request", message({ kind: "file", body: "cap" }), true, "hidden:cap"],
    [
      "sticker in an unaccepted request hides no caption",
      message({ sticker: { id: "s" }, body: null }),
      true,
      "hidden:null",
    ],
    [
      "text with a preview card",
      message({ link_preview: { id: "p", url: "https://example.org" } }),
      false,
      "text:true",
    ],
    [
      "text in a request shows no card",
      message({ link_preview: { id: "p", url: "https://example.org" } }),
      true,
      "text:false",
    ],
  ])("%s", (_name, msg, request, expected) => {
    const view = bodyView(msg, request);
    const shown =
      view.kind === "deleted"
        ? render(view.text)
        : view.kind === "hidden"
          ? `hidden:${view.caption}`
          : view.kind === "text"
            ? `text:${view.linkPreview}`
            : view.kind;
    expect(shown).toBe(expected);
  });
});

describe("messageTick", () => {
  it.each([
    ["own read message", message({ sender_id: me }), false, true, "read"],
    ["own unread message", message({ sender_id: me }), false, false, "sent"],
    ["own message in saved messages", message({ sender_id: me }), true, true, null],
    ["own deleted message", message({ sender_id: me, deleted_at: "t" }), false, true, null],
    ["someone else's message", message({}), false, true, null],
  ])("%s", (_name, msg, saved, read, tick) => {
    expect(messageTick(msg, me, saved, read)).toBe(tick);
  });
});

describe("poll votes", () => {
  const poll = (multi: boolean, mine: number[], voters = 1): Poll => ({
    question: "Lunch?",
    multi,
    my_choices: mine,
    voters,
    options: [0, 1, 2].map((index) => ({ text: `o${index}`, voters: mine.includes(index) ? [me] : [] })),
  });
  it.each([
    ["single choice picks the option alone", poll(false, [0]), 1, [1]],
    ["single choice on the chosen option removes the vote", poll(false, [1]), 1, []],
    ["multiple choice adds and sorts", poll(true, [2]), 0, [0, 2]],
    ["multiple choice toggles off", poll(true, [0, 2]), 2, [0]],
  ])("%s", (_name, before, option, choices) => {
    expect(nextChoices(before, option)).toEqual(choices);
  });

  it.each([
    ["first vote counts a new voter", poll(false, [], 0), [1], 1, [0, 1, 0]],
    ["moving a vote keeps the voter total", poll(false, [0], 1), [1], 1, [0, 1, 0]],
    ["removing the last choice loses the voter", poll(false, [0], 1), [], 0, [0, 0, 0]],
  ])("%s", (_name, before, choices, voters, counts) => {
    const after = pollAfterVote(before, me, choices);
    expect(after.voters).toBe(voters);
    expect(after.options.map((option) => option.voters.length)).toEqual(counts);
  });
});

describe("systemView", () => {
  const ctx: SystemContext = {
    meId: me,
    nameOf: (id) => names[id] ?? "?",
    joinNames: (list) => new Intl.ListFormat("en", { type: "conjunction" }).format(list),
    render,
    formatWhen: (when) => when.toISOString(),
  };
  const line = (sender: string, body: unknown) => {
    const view = systemView(
      message({ kind: "system", sender_id: sender, body: typeof body === "string" ? body : JSON.stringify(body) }),
      ctx,
    );
    return view.kind === "line" ? render(view.text).replace(/[\u2068\u2069]/g, "") : "call";
  };
  it.each([
    ["someone added me", ann, { event: "members.added", user_ids: [me] }, "Ann added you"],
    ["I added two people", me, { event: "members.added", user_ids: [ann, bob] }, "You added Ann and Bob"],
    ["someone added me and another", ann, { event: "members.added", user_ids: [me, bob] }, "Ann added you and Bob"],
    ["empty list is an update", ann, { event: "members.added", user_ids: [] }, "The chat was updated."],
    ["someone removed me", ann, { event: "member.removed", user_id: me }, "Ann removed you"],
    ["I promoted someone", me, { event: "member.promoted", user_id: bob }, "You made Bob an admin"],
    ["rename", bob, { event: "group.renamed", title: "Ops" }, "Bob renamed the group to “Ops”"],
    ["photo removed", bob, { event: "photo.changed", removed: true }, "Bob removed the group photo"],
    ["slow mode named", ann, { event: "slow_mode.changed", seconds: 30 }, "Ann turned on slow mode: 30 seconds"],
    ["slow mode other", ann, { event: "slow_mode.changed", seconds: 75 }, "Ann turned on slow mode: 1:15"],
    ["negative slow mode is off", me, { event: "slow_mode.changed", seconds: -5 }, "You turned off slow mode"],
    [
      "restricted for a day",
      ann,
      { event: "member.restricted", user_id: bob, until: "2026-01-02T10:00:30Z" },
      "Ann restricted Bob for 1 day",
    ],
    [
      "restricted forever",
      ann,
      { event: "member.restricted", user_id: me, until: "9999-01-01T00:00:00Z" },
      "Ann restricted you until an admin lifts it",
    ],
    [
      "restricted until a time",
      ann,
      { event: "member.restricted", user_id: bob, until: "2026-01-01T12:00:00Z" },
      "Ann restricted Bob until 2026-01-01T12:00:00.000Z",
    ],
    ["unknown event", ann, { event: "planet.moved" }, "The chat was updated."],
    ["body that is not JSON", ann, "{oops", "The chat was updated."],
    ["call event", ann, { event: "call", call_id: "k" }, "call"],
  ])("%s", (_name, sender, body, text) => {
    expect(line(sender, body)).toBe(text);
  });
});

describe("failedReason", () => {
  it.each([
    [
      "slow mode with a named duration",
      "conversation.slow_mode",
      30,
      null,
      "Slow mode is on: wait 30 seconds between messages. Try again in a moment.",
    ],
    ["slow mode with another duration", "conversation.slow_mode", 45, null, "error:conversation.slow_mode"],
    ["restriction with a known text", "conversation.restricted", 0, "You can't send", "You can't send"],
    ["admins only without a text", "conversation.admins_only", 0, null, "Only admins can send messages here."],
    ["other code", "network.offline", 0, null, "error:network.offline"],
  ])("%s", (_name, code, slow, restriction, text) => {
    expect(render(failedReason(code, { slowModeSeconds: slow, restrictionText: restriction }))).toBe(text);
  });
});

describe("delete dialog", () => {
  const now = Date.parse("2026-01-01T10:10:00Z");
  const base: DeleteContext = {
    meId: me,
    savedChat: false,
    directChat: false,
    canModerate: false,
    deleteWindowSeconds: 3600,
    now,
  };
  const mine = message({ id: "a", sender_id: me });
  const old = message({ id: "b", sender_id: me, created_at: "2025-01-01T00:00:00Z" });
  const theirs = message({ id: "c", sender_id: ann });

  it.each([
    [
      "own and others' without moderation",
      [mine, theirs],
      base,
      ["a"],
      true,
      "1 of them are yours and disappear for everyone. The other 1 disappear only for you.",
    ],
    [
      "too old to delete for everyone",
      [old],
      base,
      [],
      true,
      "It disappears for you on all your devices. Others in the chat still see it.",
    ],
    [
      "no delete window",
      [old],
      { ...base, deleteWindowSeconds: 0 },
      ["b"],
      true,
      "It disappears for everyone in this chat. This cannot be undone.",
    ],
    [
      "moderator deletes others'",
      [theirs],
      { ...base, canModerate: true },
      ["c"],
      false,
      "It disappears for you on all your devices. Others in the chat still see it.",
    ],
    ["saved messages", [mine], { ...base, savedChat: true }, ["a"], true, "This cannot be undone."],
  ])("%s", (_name, messages, ctx, everyoneIds, startsOn, body) => {
    const plan = deletePlan(messages, ctx, "Ann");
    expect(plan.forEveryone.map((m) => m.id)).toEqual(everyoneIds);
    expect(plan.boxStartsOn).toBe(startsOn);
    expect(render(deleteBody(plan, plan.boxStartsOn, ctx.savedChat))).toBe(body);
  });

  it.each([
    ["direct chat names the other person", { ...base, directChat: true }, [mine], "Also delete for \u2068Ann\u2069"],
    ["group", base, [mine], "Also delete for everyone"],
    ["with others' messages", { ...base, canModerate: true }, [mine, theirs], "Delete for everyone"],
    ["saved messages has no box", { ...base, savedChat: true }, [mine], null],
  ])("box text: %s", (_name, ctx, messages, text) => {
    const plan = deletePlan(messages, ctx, "Ann");
    expect(plan.boxText ? render(plan.boxText) : null).toBe(text);
  });
});

describe("messagePreview", () => {
  const file = (content_type: string, filename = "a.bin") => ({
    id: "f",
    kind: "file" as const,
    filename,
    content_type,
    size_bytes: 1,
    duration_ms: null,
    status: "ready",
    encrypted: false,
    has_thumb: false,
    width: null,
    height: null,
  });
  it.each([
    ["text without fences and runs of blanks", message({ body: "see\n```js\nx()\n```   now" }), "see x() now"],
    [
      "poll",
      message({ poll: { question: "Lunch?", options: [], multi: false, my_choices: [], voters: 0 } }),
      "📊 \u2068Lunch?\u2069",
    ],
    ["sticker with emoji", message({ sticker: { id: "s", emoji: "🙂" } }), "\u2068🙂\u2069 Sticker"],
    [
      "sticker sent as a file",
      message({
        kind: "file",
        body: null,
        attachments: [file("image/png", "sticker.0f8e3a52-9c1d-4b7e-8a2f-6d5c4b3a2910.png")],
      }),
      "Sticker",
    ],
    [
      "album",
      message({ kind: "file", body: null, attachments: [file("image/png"), file("image/jpeg")] }),
      "Album, 2 photos",
    ],
    [
      "one file",
      message({ kind: "file", body: null, attachments: [file("application/pdf", "report.pdf")] }),
      "report.pdf",
    ],
    ["file with caption", message({ kind: "file", body: "the  plan", attachments: [file("image/png")] }), "the plan"],
    [
      "voice with a length",
      message({ kind: "voice", body: null, attachment: { ...file("audio/ogg"), kind: "voice", duration_ms: 65000 } }),
      "Voice message · \u20681:05\u2069",
    ],
    ["deleted by an admin", message({ deleted_at: "t", deleted_by: bob }), "Deleted by an admin"],
    ["system", message({ kind: "system" }), "Chat updated"],
  ])("%s", (_name, msg, text) => {
    expect(
      render(
        messagePreview(msg, (ms) => `${Math.floor(ms / 60000)}:${String(Math.round(ms / 1000) % 60).padStart(2, "0")}`),
      ),
    ).toBe(text);
  });
});

describe("uploadShares", () => {
  it.each([
    [
      "bytes fill the items in order",
      [
        { size_bytes: 100, sent_bytes: 100 },
        { size_bytes: 100, sent_bytes: 50 },
        { size_bytes: 100, sent_bytes: 0 },
      ],
      [1, 0.5, 0],
    ],
    [
      "reported bytes spread over the items in order",
      [
        { size_bytes: 100, sent_bytes: 0 },
        { size_bytes: 100, sent_bytes: 150 },
      ],
      [1, 0.5],
    ],
    ["an empty file counts as done", [{ size_bytes: 0, sent_bytes: 0 }], [1]],
  ])("%s", (_name, items, shares) => {
    expect(uploadShares(items)).toEqual(shares);
  });
});

describe("replyQuote", () => {
  const preview = (fields: Partial<NonNullable<Message["reply_to"]>> = {}) => ({
    id: "m0",
    seq: 4,
    sender_id: bob,
    kind: "text",
    snippet: "the plan",
    deleted: false,
    ...fields,
  });
  const original = message({ id: "m0", seq: 4, sender_id: bob, body: "The plan\nfor May" });
  const seconds = (ms: number) => `${ms / 1000} s`;
  const shown = (quote: ReturnType<typeof replyQuote>) =>
    quote && { name: quote.senderId && names[quote.senderId], text: render(quote.text), seq: quote.seq };

  it.each<[string, Partial<Message>, Message | null, ReturnType<typeof shown>]>([
    ["the server's preview", { reply_to: preview() }, null, { name: "Bob", text: "the plan", seq: 4 }],
    [
      "the quoted part before the snippet",
      { reply_to: preview(), reply_quote: "plan" },
      null,
      { name: "Bob", text: "plan", seq: 4 },
    ],
    [
      "a voice note without a snippet",
      { reply_to: preview({ snippet: null, kind: "voice" }) },
      null,
      { name: "Bob", text: "Voice message", seq: 4 },
    ],
    [
      "a file without a snippet",
      { reply_to: preview({ snippet: null, kind: "file" }) },
      null,
      { name: "Bob", text: "File", seq: 4 },
    ],
    [
      "a deleted original, whatever was quoted",
      { reply_to: preview({ deleted: true }), reply_quote: "plan" },
      null,
      { name: "Bob", text: "Deleted message", seq: null },
    ],
    ["the loaded original without a preview", {}, original, { name: "Bob", text: "The plan for May", seq: 4 }],
    [
      "the quoted part of the loaded original",
      { reply_quote: "for May" },
      original,
      { name: "Bob", text: "for May", seq: 4 },
    ],
    [
      "a loaded original deleted since",
      { reply_quote: "for May" },
      { ...original, deleted_at: "2026-01-01T11:00:00Z" },
      { name: "Bob", text: "Deleted message", seq: null },
    ],
    [
      "a loaded voice note",
      {},
      { ...original, kind: "voice", body: null, attachment: { duration_ms: 3000 } as Message["attachment"] },
      { name: "Bob", text: "Voice message · \u20683 s\u2069", seq: 4 },
    ],
    ["an original neither sent nor loaded", {}, null, { name: null, text: "", seq: null }],
  ])("quotes %s", (_, fields, replied, expected) => {
    expect(shown(replyQuote(message({ reply_to_id: "m0", ...fields }), replied, seconds))).toEqual(expected);
  });

  it("gives no quote for a message that answers nothing", () => {
    expect(replyQuote(message({ reply_to_id: null }), original, seconds)).toBeNull();
  });
});
