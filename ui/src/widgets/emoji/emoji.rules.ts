// Emoji completion: which emoji a typed short-code query offers, best first.

import type { TextEdit } from "../../lib/textEdit";

export interface EmojiEntry {
  char: string;
  group: number;
  name: string;
  shortcodes: string[];
  tags: string[];
  arNames: string[];
  // Skin-tone variants in tone order, when the emoji has them.
  skins: string[];
}

// Case and Arabic letter variants fold together: no diacritics or tatweel, one alef, yeh, heh.
export function foldText(text: string): string {
  return text
    .toLowerCase()
    .replace(/[\u064B-\u065F\u0670\u0640]/g, "")
    .replace(/[\u0622\u0623\u0625\u0671]/g, "\u0627")
    .replace(/\u0649/g, "\u064A")
    .replace(/\u0629/g, "\u0647");
}

const words = (text: string) =>
  foldText(text)
    .split(/[\s_:,-]+/)
    .filter(Boolean);

export function emojiRank(entry: EmojiEntry, query: string): number | null {
  const q = foldText(query);
  const codes = entry.shortcodes.map((code) => code.toLowerCase());
  if (codes.includes(q)) return 0;
  if (codes.some((code) => code.startsWith(q))) return 1;
  if (codes.some((code) => code.split(/[_-]/).some((part) => part.startsWith(q)))) return 2;
  const queryWords = words(query);
  const entryWords = [entry.name, ...entry.tags, ...entry.arNames].flatMap(words);
  if (queryWords.length > 0 && queryWords.every((word) => entryWords.some((candidate) => candidate.startsWith(word))))
    return 3;
  if (foldText(entry.name).includes(q) || (entry.arNames[0] !== undefined && foldText(entry.arNames[0]).includes(q)))
    return 4;
  return null;
}

export const emojiLimit = 8;

export function matchEmoji(
  entries: readonly EmojiEntry[],
  query: string,
  recent: readonly string[],
  limit = emojiLimit,
): EmojiEntry[] {
  const recency = (entry: EmojiEntry) => {
    const at = recent.indexOf(entry.char);
    return at < 0 ? recent.length : at;
  };
  const ranked: Array<{ entry: EmojiEntry; rank: number; order: number }> = [];
  entries.forEach((entry, order) => {
    const rank = emojiRank(entry, query);
    if (rank !== null) ranked.push({ entry, rank, order });
  });
  return ranked
    .sort((a, b) => a.rank - b.rank || recency(a.entry) - recency(b.entry) || a.order - b.order)
    .slice(0, limit)
    .map((item) => item.entry);
}

// The emoji in a skin tone (0 is the default, 1 to 5 the variants).
export function withTone(entry: EmojiEntry, tone: number): string {
  return tone > 0 ? (entry.skins[tone - 1] ?? entry.char) : entry.char;
}

// A closing colon right after a complete known short code: the code's span and its emoji.
export function closedShortcode(
  entries: readonly EmojiEntry[],
  textBeforeCaret: string,
): { start: number; entry: EmojiEntry } | null {
  const match = /(^|[\s([{"«]):([\p{L}\p{M}\p{N}_+-]{2,40}):$/u.exec(textBeforeCaret);
  if (!match) return null;
  const code = match[2]!.toLowerCase();
  const entry = entries.find((candidate) => candidate.shortcodes.some((shortcode) => shortcode.toLowerCase() === code));
  return entry ? { start: textBeforeCaret.length - code.length - 2, entry } : null;
}

// Replaces the colon, the query, the rest of the word and a closing colon with the emoji.
export function emojiEdit(text: string, start: number, caret: number, emoji: string): TextEdit {
  const rest = /^[\p{L}\p{M}\p{N}_+-]*:?/u.exec(text.slice(caret))![0];
  return { start, end: caret + rest.length, insert: emoji };
}

export const recentLimit = 27;

// The recent list after a pick: the emoji moves to the front.
export function withRecent(recent: readonly string[], emoji: string): string[] {
  return [emoji, ...recent.filter((item) => item !== emoji)].slice(0, recentLimit);
}

export const pickerColumns = 9;

// Where the arrow, Home and End keys move in the picker's grid of `count` cells.
export function gridMove(key: string, index: number, count: number): number | null {
  const last = count - 1;
  switch (key) {
    case "ArrowRight":
      return Math.min(last, index + 1);
    case "ArrowLeft":
      return Math.max(0, index - 1);
    case "ArrowDown":
      return Math.min(last, index + pickerColumns);
    case "ArrowUp":
      return Math.max(0, index - pickerColumns);
    case "Home":
      return 0;
    case "End":
      return last;
    default:
      return null;
  }
}
