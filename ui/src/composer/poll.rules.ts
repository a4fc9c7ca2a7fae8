// The new poll's rules: how long its question and options may be, and what a send refuses.

import { codePointCount, type TextKey } from "../i18n";

export const maxQuestionLength = 300;
export const maxOptionLength = 100;
export const minOptions = 2;
export const maxOptions = 12;

export type PollCheck =
  { ok: true; question: string; options: string[] } | { ok: false; error: TextKey; repeated: ReadonlySet<number> };

const none: ReadonlySet<number> = new Set();

export function checkPoll(question: string, fields: readonly string[]): PollCheck {
  const asked = question.trim();
  if (asked === "" || codePointCount(asked) > maxQuestionLength) {
    return { ok: false, error: "poll.needQuestion", repeated: none };
  }
  const filled = fields.map((field, index) => ({ text: field.trim(), index })).filter((o) => o.text !== "");
  if (filled.length < minOptions || filled.length > maxOptions) {
    return { ok: false, error: "poll.needOptions", repeated: none };
  }
  const seen = new Map<string, number[]>();
  for (const option of filled) {
    const key = option.text.toLowerCase();
    seen.set(key, [...(seen.get(key) ?? []), option.index]);
  }
  const repeated = new Set([...seen.values()].filter((indexes) => indexes.length > 1).flat());
  if (repeated.size > 0) return { ok: false, error: "poll.repeatOption", repeated };
  return { ok: true, question: asked, options: filled.map((option) => option.text) };
}

// An option field keeps at most its length in code points.
export function clipOption(text: string): string {
  return codePointCount(text) > maxOptionLength ? Array.from(text).slice(0, maxOptionLength).join("") : text;
}
