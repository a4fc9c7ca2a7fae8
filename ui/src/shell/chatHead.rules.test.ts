import { describe, expect, it } from "vitest";
import { channelRecord } from "../testing/records";
import { translate, type Language, type TextKey, type TextParams } from "../i18n";
import type { Conversation, ConversationSummary, User } from "../stores/chatRecords";
import { chatHeadWords, lastSeenOf, lastSeenWords, type HeadFacts, type LastSeen } from "./chatHead.rules";

const baghdad = "Asia/Baghdad"; // three hours ahead of UTC, all year
const at = (text: string) => Date.parse(text);
const plain = (text: string | null) => text?.replace(/[\u2066-\u2069]/g, "") ?? null;
const textIn = (lang: Language) => (key: TextKey, params?: TextParams) => translate(lang, key, params);

// Tuesday 19 May 2026, 10:00 in Baghdad.
const now = "2026-05-19T10:00:00+03:00";
const seenWords = (seen: LastSeen, { lang = "en" as Language, clockAt = now, timeZone = baghdad } = {}) =>
  plain(lastSeenWords(lang, seen, { now: at(clockAt), timeZone }, textIn(lang)));
const seenAt = (time: string): LastSeen => ({ at: time, bucket: "recently" });

describe("when the other person was last seen", () => {
  it.each<[string, string, string]>([
    ["earlier today", "2026-05-19T08:05:00+03:00", "last seen today at 8:05"],
    ["at midnight that began today", "2026-05-19T00:00:00+03:00", "last seen today at 0:00"],
    ["a minute before that midnight", "2026-05-18T23:59:00+03:00", "last seen yesterday at 23:59"],
    // The 17th in UTC, already the 18th in Baghdad.
    ["yesterday on the zone's clock, two days ago in UTC", "2026-05-17T22:30:00Z", "last seen yesterday at 1:30"],
    ["two days ago", "2026-05-17T23:59:00+03:00", "last seen Sunday"],
    ["six days ago", "2026-05-13T00:00:00+03:00", "last seen Wednesday"],
    ["seven days ago", "2026-05-12T23:59:00+03:00", "last seen 12 May"],
    ["last year", "2025-12-31T12:00:00+03:00", "last seen 31 December 2025"],
    ["a little ahead of this computer's clock", "2026-05-19T10:02:00+03:00", "last seen today at 10:02"],
  ])("%s", (_, time, expected) => {
    expect(seenWords(seenAt(time))).toBe(expected);
  });

  it("reads a time just past midnight, from a clock running ahead, as today rather than tomorrow", () => {
    expect(seenWords(seenAt("2026-05-20T00:01:00+03:00"), { clockAt: "2026-05-19T23:59:00+03:00" })).toBe(
      "last seen today at 0:01",
    );
  });

  it("takes the day from the zone: the same time is today in Baghdad and yesterday in UTC", () => {
    const seen = seenAt("2026-05-18T22:00:00Z");
    expect(seenWords(seen, { clockAt: "2026-05-19T07:00:00Z" })).toBe("last seen today at 1:00");
    expect(seenWords(seen, { clockAt: "2026-05-19T07:00:00Z", timeZone: "UTC" })).toBe("last seen yesterday at 22:00");
  });

  it.each<[LastSeen["at"], LastSeen["bucket"], string | null]>([
    [null, "recently", "last seen recently"],
    [null, "within_week", "last seen within a week"],
    [null, "within_month", "last seen within a month"],
    [null, "long_ago", "last seen a long time ago"],
    [null, "never", null],
    [null, null, null],
    // A time that does not read says no more than the bucket.
    ["yesterday", "within_week", "last seen within a week"],
    ["yesterday", null, null],
  ])("at %j with the bucket %j reads %j", (time, bucket, expected) => {
    expect(seenWords({ at: time, bucket })).toBe(expected);
  });

  it("keeps the page's Arabic wording, its time format and Latin digits", () => {
    expect(seenWords(seenAt("2026-05-19T08:05:00+03:00"), { lang: "ar" })).toBe("آخر ظهور اليوم عند 8:05 ص");
    expect(seenWords(seenAt("2026-05-17T12:00:00+03:00"), { lang: "ar" })).toBe("آخر ظهور الأحد");
    expect(seenWords(seenAt("2026-05-01T12:00:00+03:00"), { lang: "ar" })).toBe("آخر ظهور 1 أيار");
    expect(seenWords({ at: null, bucket: "long_ago" }, { lang: "ar" })).toBe("آخر ظهور منذ زمن بعيد");
  });

  it.each<[string, Parameters<typeof lastSeenOf>, LastSeen]>([
    [
      "the record, while no presence event came",
      [
        { last_seen_at: "2026-05-18T09:00:00Z", last_seen: "recently" },
        { at: undefined, bucket: undefined },
      ],
      { at: "2026-05-18T09:00:00Z", bucket: "recently" },
    ],
    [
      "the presence event's time over the record's",
      [
        { last_seen_at: "2026-05-18T09:00:00Z", last_seen: null },
        { at: "2026-05-19T06:00:00Z", bucket: undefined },
      ],
      { at: "2026-05-19T06:00:00Z", bucket: null },
    ],
    [
      "a presence event that told only the bucket, not the record's older time",
      [
        { last_seen_at: "2026-05-18T09:00:00Z", last_seen: null },
        { at: undefined, bucket: "within_week" },
      ],
      { at: null, bucket: "within_week" },
    ],
    ["nothing without a record", [null, { at: undefined, bucket: undefined }], { at: null, bucket: null }],
  ])("comes from %s", (_, [record, presence], expected) => {
    expect(lastSeenOf(record, presence)).toEqual(expected);
  });
});

describe("the open chat's header", () => {
  const omar: User = {
    id: "omar",
    username: "omar.k",
    display_name: "Omar Khalid",
    last_seen: null,
    last_seen_at: null,
    custom_status: null,
  };
  const summary = (change: Partial<ConversationSummary>): HeadFacts["chat"] => ({
    kind: "dm",
    other_user: omar,
    channel: undefined,
    member_count: 2,
    ...change,
  });
  const facts = (change: Partial<HeadFacts> = {}, chat: Partial<ConversationSummary> = {}): HeadFacts => ({
    chat: summary(chat),
    details: undefined,
    typing: [],
    online: false,
    presence: { at: undefined, bucket: undefined },
    ...change,
  });
  const details = { member_count: 0, members: [{}, {}, {}] } as unknown as Conversation;
  const status = (change: Partial<NonNullable<User["custom_status"]>>) => ({
    other_user: { ...omar, custom_status: { emoji: null, text: null, expires_at: null, ...change } },
  });
  const omarTypes = [{ name: "Omar Khalid", action: "typing" as const }];
  const saraRecords = [{ name: "Sara Ahmed", action: "recording_voice" as const }];
  const seenAn_hour_ago = { at: "2026-05-19T09:00:00+03:00", bucket: undefined };

  const words = (input: HeadFacts, lang: Language = "en") => {
    const head = chatHeadWords(input, lang, { now: at(now), timeZone: baghdad }, textIn(lang));
    return { ...head, line: head.line && { kind: head.line.kind, text: plain(head.line.text) } };
  };

  it.each<[string, HeadFacts, string, string | null]>([
    [
      "the saved-messages chat, before anything else",
      facts({ typing: omarTypes }, { kind: "saved" }),
      "saved",
      "Your notes and saved messages",
    ],
    [
      "a direct chat's other person typing, before online",
      facts({ typing: omarTypes, online: true }),
      "typing",
      "typing…",
    ],
    ["a direct chat's other person recording", facts({ typing: saraRecords }), "typing", "recording a voice note…"],
    [
      "one member of a group typing, by the first word of the name",
      facts({ typing: omarTypes }, { kind: "group" }),
      "typing",
      "Omar is typing…",
    ],
    [
      "several typing, before the topic",
      facts(
        { typing: [...omarTypes, ...saraRecords] },
        { kind: "channel", channel: channelRecord({ topic: "Releases" }) },
      ),
      "typing",
      "Several people are typing…",
    ],
    [
      "a channel's topic, before its members",
      facts({}, { kind: "channel", channel: channelRecord({ topic: "Releases and plans" }), member_count: 40 }),
      "topic",
      "Releases and plans",
    ],
    [
      "a channel with a blank topic: its members",
      facts({}, { kind: "channel", channel: channelRecord({ topic: "  " }), member_count: 40 }),
      "members",
      "40 members",
    ],
    ["a group's members from the list row", facts({}, { kind: "group", member_count: 5 }), "members", "5 members"],
    [
      "a group's members from its loaded details",
      facts({ details }, { kind: "group", member_count: 5 }),
      "members",
      "3 members",
    ],
    [
      "a direct chat whose other person is online, whatever was last seen",
      facts({ online: true, presence: seenAn_hour_ago }),
      "online",
      "Online",
    ],
    ["when a presence event last saw them", facts({ presence: seenAn_hour_ago }), "seen", "last seen today at 9:00"],
    [
      "when their record last saw them",
      facts({}, { other_user: { ...omar, last_seen: "within_month" } }),
      "seen",
      "last seen within a month",
    ],
    [
      "their username when never seen",
      facts({}, { other_user: { ...omar, last_seen: "never" } }),
      "username",
      "omar.k",
    ],
  ])("says %s", (_, input, kind, text) => {
    expect(words(input).line).toEqual({ kind, text });
  });

  it("says nothing under a direct chat that has no other person", () => {
    expect(words(facts({}, { other_user: undefined }))).toEqual({ emoji: null, status: null, line: null });
  });

  it.each<[string, Partial<ConversationSummary>, string | null, string | null]>([
    [
      "a status with emoji and text",
      status({ emoji: "🌴", text: "On leave", expires_at: "2026-05-20T00:00:00+03:00" }),
      "🌴",
      "On leave",
    ],
    ["a status with only an emoji", status({ emoji: "📅" }), "📅", null],
    ["a status with only a text", status({ text: "In a meeting" }), null, "In a meeting"],
    [
      "a status past its end",
      status({ emoji: "📅", text: "In a meeting", expires_at: "2026-05-19T09:59:00+03:00" }),
      null,
      null,
    ],
    ["no status", {}, null, null],
  ])("shows %s beside the title and before the line", (_, chat, emoji, statusText) => {
    const head = words(facts({ online: true }, chat));
    expect([head.emoji, head.status, head.line?.text]).toEqual([emoji, statusText, "Online"]);
  });

  it("shows no status in a group, whoever its record names", () => {
    const head = words(facts({}, { kind: "group", ...status({ emoji: "🌴", text: "On leave" }) }));
    expect([head.emoji, head.status]).toEqual([null, null]);
  });

  it("says the header in Arabic", () => {
    expect(words(facts({ typing: omarTypes }, { kind: "group" }), "ar").line?.text).toBe("Omar يكتب…");
    expect(words(facts({}, { kind: "group", member_count: 5 }), "ar").line?.text).toBe("الأعضاء: 5");
    expect(words(facts({ online: true }), "ar").line?.text).toBe("متصل الآن");
  });
});
