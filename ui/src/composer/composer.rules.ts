// The composer's decisions that need no page: length, keys, mention and emoji queries, slow mode.

import { codePointCount } from "../i18n";
import { inlineRuns } from "../widgets/format/format.rules";
import type { Message } from "../stores/chatRecords";
import { sameDraft, type DraftValue } from "../stores/draftValue";
import type { TextEdit } from "../lib/textEdit";

export const maxMessageLength = 4000;
export const counterFrom = 3500;

export type LengthState = { kind: "quiet" } | { kind: "counter"; n: number } | { kind: "tooLong"; n: number };

export function lengthState(text: string): LengthState {
  const n = codePointCount(text);
  if (n > maxMessageLength) return { kind: "tooLong", n };
  if (n >= counterFrom) return { kind: "counter", n };
  return { kind: "quiet" };
}

// True when the caret stands inside an open code block: after an odd number of fences.
export function insideOpenFence(textBeforeCaret: string): boolean {
  return (textBeforeCaret.split("```").length - 1) % 2 === 1;
}

export interface KeyPress {
  key: string;
  shift: boolean;
  ctrl: boolean;
  alt?: boolean;
  composing: boolean;
}

export interface KeyContext {
  listOpen: boolean;
  textBeforeCaret: string;
  text: string;
  editing: boolean;
  replying: boolean;
}

export type KeyAction =
  | "none"
  | "send"
  | "lineBreak"
  | "listPrev"
  | "listNext"
  | "listPick"
  | "listDismiss"
  | "cancelReplyOrEdit"
  | "focusTimeline"
  | "editLast";

export function composerKey(press: KeyPress, ctx: KeyContext): KeyAction {
  if (press.composing) return "none";
  // Alt with an arrow moves between chats: the window's key, wherever the caret is.
  if (press.alt && (press.key === "ArrowUp" || press.key === "ArrowDown")) return "none";
  if (ctx.listOpen) {
    if (press.key === "Escape") return "listDismiss";
    if (press.key === "ArrowUp") return "listPrev";
    if (press.key === "ArrowDown") return "listNext";
    if ((press.key === "Enter" && !press.shift) || press.key === "Tab") return "listPick";
  }
  if (press.key === "Enter") {
    if (press.shift) return "lineBreak";
    if (!press.ctrl && insideOpenFence(ctx.textBeforeCaret)) return "lineBreak";
    return "send";
  }
  if (press.key === "Escape" && (ctx.editing || ctx.replying)) return "cancelReplyOrEdit";
  if (press.key === "ArrowUp" && press.ctrl) return "focusTimeline";
  if (press.key === "ArrowUp" && !press.shift && ctx.text === "" && !ctx.editing) return "editLast";
  return "none";
}

// ---- mentions ----

export interface MentionQuery {
  start: number;
  query: string;
}

// Most drafts hold no at sign, nor a colon below: the patterns, dear to compile for their letter
// classes, are run only on a text they could match, not on every draft (an empty one included,
// on every chat's first frame).
export function mentionQuery(text: string, caret: number): MentionQuery | null {
  const before = text.slice(0, caret);
  if (!before.includes("@")) return null;
  const match = /(^|\s)@([\p{L}\p{N}._-]{0,32})$/u.exec(before);
  if (!match) return null;
  return { start: caret - match[2]!.length - 1, query: match[2]! };
}

export interface Person {
  id: string;
  username: string;
  display_name: string;
}

// 0 username prefix, 1 display-name (or one of its words) prefix, 3 substring; null drops it.
export function mentionRank(person: Person, query: string): number | null {
  const q = query.toLowerCase();
  const username = person.username.toLowerCase();
  const display = person.display_name.toLowerCase();
  if (username.startsWith(q)) return 0;
  if (display.startsWith(q) || display.split(/\s+/).some((word) => word.startsWith(q))) return 1;
  if (username.includes(q) || display.includes(q)) return 3;
  return null;
}

export const mentionLimit = 6;

export function rankMentions(people: readonly Person[], query: string, meId: string): Person[] {
  const seen = new Set<string>();
  return people
    .filter((person) => person.id !== meId && !seen.has(person.id) && (seen.add(person.id), true))
    .map((person) => ({ person, rank: query === "" ? 0 : mentionRank(person, query) }))
    .filter((entry): entry is { person: Person; rank: number } => entry.rank !== null)
    .sort((a, b) => a.rank - b.rank || a.person.display_name.localeCompare(b.person.display_name))
    .map((entry) => entry.person);
}

export function offersEveryone(query: string): boolean {
  const q = query.toLowerCase();
  return "all".startsWith(q) || "everyone".startsWith(q);
}

// Replaces the at sign, the query and the rest of the word with the username and one blank.
export function mentionEdit(text: string, start: number, caret: number, word: string): TextEdit {
  const rest = /^\S*/u.exec(text.slice(caret))![0];
  return { start, end: caret + rest.length, insert: `${word} ` };
}

// ---- emoji completion ----

export function emojiQuery(text: string, caret: number): { start: number; query: string } | null {
  const before = text.slice(0, caret);
  if (!before.includes(":")) return null;
  const match = /(^|[\s([{"«]):([\p{L}\p{M}\p{N}_+-]{2,40})$/u.exec(before);
  if (!match) return null;
  const start = caret - match[2]!.length - 1;
  const lineStart = before.lastIndexOf("\n", start) + 1;
  const ticks = (before.slice(lineStart, start).match(/`/g) ?? []).length;
  if (ticks % 2 === 1) return null;
  return { start, query: match[2]! };
}

// ---- link preview ----

// The first web link of the draft, trailing punctuation already left out by the link rule.
export function firstLink(text: string): string | null {
  for (const run of inlineRuns(text)) if (run.kind === "link") return run.url;
  return null;
}

// ---- drafts ----

// Whether a draft value should be saved to the server now.
export function shouldSaveDraft(value: DraftValue, baseline: DraftValue, editing: boolean): boolean {
  return !editing && !sameDraft(value, baseline) && codePointCount(value.text) <= maxMessageLength;
}

// The person's newest text message that can still be edited, for Up in an empty composer.
export function lastEditable(messages: readonly Message[], meId: string, now: number): Message | null {
  for (let index = messages.length - 1; index >= 0; index -= 1) {
    const message = messages[index]!;
    if (message.sender_id !== meId || message.kind !== "text" || message.deleted_at || message.sticker != null)
      continue;
    const until = typeof message.editable_until === "string" ? Date.parse(message.editable_until) : NaN;
    return until > now ? message : null;
  }
  return null;
}
