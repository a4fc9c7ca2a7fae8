// A search result's body excerpt: the line holding the first hit, from shortly before it, with
// the hits marked. Ranges come in UTF-16 units from the server and are widened so that a hit
// never cuts an emoji or any other character outside the basic plane in two.

export interface HitRange {
  start: number;
  len: number;
}

export interface ExcerptPiece {
  text: string;
  hit: boolean;
}

export interface Excerpt {
  pieces: ExcerptPiece[];
  cutBefore: boolean;
  cutAfter: boolean;
}

export const excerptLeadChars = 40;

const isHigh = (code: number) => code >= 0xd800 && code <= 0xdbff;
const isLow = (code: number) => code >= 0xdc00 && code <= 0xdfff;

// The index moved off the second half of a pair: back for a start, on for an end.
function whole(text: string, at: number, towardsEnd: boolean): number {
  if (at <= 0 || at >= text.length) return Math.max(0, Math.min(at, text.length));
  if (!isLow(text.charCodeAt(at)) || !isHigh(text.charCodeAt(at - 1))) return at;
  return towardsEnd ? at + 1 : at - 1;
}

// Ranges inside the text, widened to whole characters, sorted and merged.
export function wholeRanges(text: string, ranges: readonly HitRange[]): Array<[number, number]> {
  const spans = ranges
    .filter((range) => Number.isFinite(range.start) && Number.isFinite(range.len) && range.len > 0)
    .map((range): [number, number] => [whole(text, range.start, false), whole(text, range.start + range.len, true)])
    .filter(([from, to]) => from < to)
    .sort((a, b) => a[0] - b[0]);
  const merged: Array<[number, number]> = [];
  for (const span of spans) {
    const last = merged.at(-1);
    if (last && span[0] <= last[1]) last[1] = Math.max(last[1], span[1]);
    else merged.push([...span]);
  }
  return merged;
}

const space = /\s/;

export function bodyExcerpt(text: string, ranges: readonly HitRange[]): Excerpt {
  const hits = wholeRanges(text, ranges);
  const first = hits[0]?.[0] ?? 0;
  const lineStart = text.lastIndexOf("\n", first - 1) + 1;
  const newline = text.indexOf("\n", first);
  const lineEnd = newline < 0 ? text.length : newline;
  let from = Math.max(lineStart, first - excerptLeadChars);
  if (from > lineStart) {
    // Start at the next word start at or after the cut, never past the hit.
    let at = from;
    while (at < first && !(space.test(text[at - 1] ?? "") && !space.test(text[at]))) at += 1;
    from = whole(text, at, true);
  }
  const pieces: ExcerptPiece[] = [];
  let at = from;
  for (const [start, end] of hits) {
    const s = Math.max(start, from);
    const e = Math.min(end, lineEnd);
    if (s >= e) continue;
    if (s > at) pieces.push({ text: text.slice(at, s), hit: false });
    pieces.push({ text: text.slice(s, e), hit: true });
    at = e;
  }
  if (at < lineEnd) pieces.push({ text: text.slice(at, lineEnd), hit: false });
  return { pieces, cutBefore: from > 0, cutAfter: lineEnd < text.length };
}

// A file name with its hits marked, widened like the body's.
export function markedPieces(text: string, ranges: readonly HitRange[]): ExcerptPiece[] {
  const pieces: ExcerptPiece[] = [];
  let at = 0;
  for (const [start, end] of wholeRanges(text, ranges)) {
    if (start > at) pieces.push({ text: text.slice(at, start), hit: false });
    pieces.push({ text: text.slice(start, end), hit: true });
    at = end;
  }
  if (at < text.length) pieces.push({ text: text.slice(at), hit: false });
  return pieces;
}
