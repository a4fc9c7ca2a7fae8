// Finding in one chat: the query the server gets, and the same search over loaded messages
// when the server cannot be asked.

import type { SearchQuery, Uuid } from "../commands";
import type { Message } from "./chatRecords";

export const findDelayMs = 250;
export const findMinLength = 2;
export const findPageSize = 50;

export function findQuery(text: string, chatId: Uuid, offset = 0): SearchQuery {
  return {
    q: text.trim(),
    conversation_id: chatId,
    newest: true,
    limit: findPageSize,
    offset,
    facets: false,
    from: null,
    after: null,
    before: null,
    kind: null,
  };
}

// The class lists the combining marks themselves, one by one.
// eslint-disable-next-line no-misleading-character-class
const marks = /[\u0610-\u061A\u061C\u064B-\u065F\u0670\u06D6-\u06ED\u0640\u200C-\u200F]/g;
const folds: Record<string, string> = {
  "\u0623": "\u0627",
  "\u0625": "\u0627",
  "\u0622": "\u0627",
  "\u0671": "\u0627",
  "\u0649": "\u064A",
  "\u06CC": "\u064A",
  "\u06CE": "\u064A",
  "\u0643": "\u06A9",
  "\u0629": "\u0647",
  "\u06D5": "\u0647",
  "\u06BE": "\u0647",
  "\u0624": "\u0648",
  "\u0626": "\u064A",
};

// Both the query and the text go through this, so spelling variants of Arabic match.
export function normaliseForSearch(text: string, locale?: string): string {
  return text
    .normalize("NFKC")
    .toLocaleLowerCase(locale)
    .replace(marks, "")
    .replace(/[\u0660-\u0669]/g, (d) => String(d.charCodeAt(0) - 0x0660))
    .replace(/[\u06F0-\u06F9]/g, (d) => String(d.charCodeAt(0) - 0x06f0))
    .replace(/[\u0623\u0625\u0622\u0671\u0649\u06CC\u06CE\u0643\u0629\u06D5\u06BE\u0624\u0626]/g, (c) => folds[c]);
}

// Seqs of the loaded messages holding every word of the query, newest first.
export function localMatches(messages: readonly Message[], query: string, locale?: string): number[] {
  const words = normaliseForSearch(query, locale).split(/\s+/).filter(Boolean);
  if (words.length === 0) return [];
  const found: number[] = [];
  for (let i = messages.length - 1; i >= 0; i -= 1) {
    const m = messages[i];
    if (m.deleted_at || typeof m.body !== "string" || m.body === "") continue;
    const body = normaliseForSearch(m.body, locale);
    if (words.every((word) => body.includes(word))) found.push(m.seq);
  }
  return found;
}

// Merges a further page without repeating seqs.
export function mergeSeqs(held: readonly number[], more: readonly number[]): number[] {
  const seen = new Set(held);
  return [...held, ...more.filter((seq) => !seen.has(seq) && (seen.add(seq), true))];
}
