// The open chat's header in words: the status emoji beside a direct chat's title, and the line
// under the title. The line is the first that applies of: the saved-messages hint, someone
// typing, the channel's topic, a group's member count, "Online", when the other person was last
// seen, their username; a direct chat whose other person has a status text puts that text first.
// Every reading of "today" takes the clock and the time zone, so the words hold still in tests.

import {
  formatDayDate,
  formatTime,
  formatWeekday,
  readTime,
  type Language,
  type TextKey,
  type TextParams,
} from "../i18n";
import { dayNumber, wallTime, type Clock } from "../lib/zonedTime";
import { readStatus, statusInForce } from "../stores/status.rules";
import { typingLine, type TypingPerson } from "../chat-list/typingLine";
import { isGroupLike } from "../stores/chatList.rules";
import type { Conversation, ConversationSummary, LastSeenBucket, Time, User } from "../stores/chatRecords";
import { memberCount } from "../stores/chatReads";

type Text = (key: TextKey, params?: TextParams) => string;

// When a person was last seen: an exact time, or only the coarse bucket when they hide it.
export interface LastSeen {
  at: Time | null;
  bucket: LastSeenBucket | null;
}

// What presence events told of a person so far (the store's `lastSeenAt` and `lastSeen`).
export interface PresenceSeen {
  at: Time | undefined;
  bucket: LastSeenBucket | undefined;
}

// A presence event, once there was one, speaks for the person; until then their record does.
export function lastSeenOf(record: Pick<User, "last_seen" | "last_seen_at"> | null, presence: PresenceSeen): LastSeen {
  if (presence.at !== undefined || presence.bucket !== undefined) {
    return { at: presence.at ?? null, bucket: presence.bucket ?? null };
  }
  return { at: record?.last_seen_at ?? null, bucket: record?.last_seen ?? null };
}

const bucketKeys: Record<LastSeenBucket, TextKey | null> = {
  recently: "chat.seenRecently",
  within_week: "chat.seenWeek",
  within_month: "chat.seenMonth",
  long_ago: "chat.seenLongAgo",
  never: null,
};

// Today and yesterday with the time, the weekday within the six days before, else the date. A
// time ahead of this computer's clock (the server's runs a little apart) still reads as today.
export function lastSeenWords(lang: Language, seen: LastSeen, clock: Clock, text: Text): string | null {
  const at = readTime(seen.at);
  if (at === null) {
    const key = seen.bucket === null ? null : (bucketKeys[seen.bucket] ?? null);
    return key === null ? null : text(key);
  }
  const { timeZone } = clock;
  const then = wallTime(at.getTime(), timeZone);
  const today = wallTime(clock.now, timeZone);
  const days = dayNumber(today) - dayNumber(then);
  if (days <= 0) return text("chat.seenToday", { time: formatTime(lang, at, timeZone) });
  if (days === 1) return text("chat.seenYesterday", { time: formatTime(lang, at, timeZone) });
  const day =
    days <= 6 ? formatWeekday(lang, at, timeZone) : formatDayDate(lang, at, then.year !== today.year, timeZone);
  return text("chat.seenOn", { day });
}

export interface HeadFacts {
  chat: Pick<ConversationSummary, "kind" | "other_user" | "channel" | "member_count">;
  details: Pick<Conversation, "member_count" | "members"> | undefined;
  typing: readonly TypingPerson[]; // the people typing now, the person themself left out
  online: boolean; // a direct chat's other person is online
  presence: PresenceSeen; // of a direct chat's other person
}

// `online` is drawn with the presence dot; `username` reads left to right; `topic` is the
// channel's own words in their own direction.
export type HeadLineKind = "saved" | "typing" | "topic" | "members" | "online" | "seen" | "username";

export interface HeadLine {
  kind: HeadLineKind;
  text: string;
}

export interface HeadWords {
  emoji: string | null; // beside the title
  status: string | null; // before the line, with a middle dot between
  line: HeadLine | null;
}

function channelTopic(chat: HeadFacts["chat"]): string | null {
  const topic = chat.channel?.topic;
  return typeof topic === "string" && topic.trim() !== "" ? topic : null;
}

function headLine(facts: HeadFacts, lang: Language, clock: Clock, text: Text): HeadLine | null {
  const { chat } = facts;
  if (chat.kind === "saved") return { kind: "saved", text: text("chat.savedHint") };
  const group = isGroupLike(chat);
  const typing = typingLine(facts.typing, group, text);
  if (typing !== null) return { kind: "typing", text: typing };
  const topic = channelTopic(chat);
  if (topic !== null) return { kind: "topic", text: topic };
  if (group) return { kind: "members", text: text("chat.members", { n: memberCount(chat, facts.details) }) };
  if (facts.online) return { kind: "online", text: text("chat.online") };
  const seen = lastSeenWords(lang, lastSeenOf(chat.other_user ?? null, facts.presence), clock, text);
  if (seen !== null) return { kind: "seen", text: seen };
  const username = chat.other_user?.username;
  return username ? { kind: "username", text: username } : null;
}

export function chatHeadWords(facts: HeadFacts, lang: Language, clock: Clock, text: Text): HeadWords {
  const line = headLine(facts, lang, clock, text);
  const status = facts.chat.kind === "dm" ? readStatus(facts.chat.other_user?.custom_status) : null;
  if (!statusInForce(status, clock.now)) return { emoji: null, status: null, line };
  return { emoji: status.emoji, status: status.text, line };
}
