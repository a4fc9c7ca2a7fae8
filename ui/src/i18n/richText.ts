// A text whose placeholders may be filled with pieces of the interface (a highlighted name, a
// link): the answer is the text between placeholders and those pieces, in order.

import type { Language } from "./language";
import { placeholderPattern, textParam, type TextKey, type TextParams } from "./translate";
import { tableText } from "./textTables";

export function richText<E>(
  lang: Language,
  key: TextKey,
  pieces: Readonly<Record<string, E>>,
  params?: TextParams,
): (string | E)[] {
  const text = tableText(lang, key);
  const out: (string | E)[] = [];
  let last = 0;
  const pushText = (s: string) => {
    if (s === "") return;
    const end = out.length - 1;
    if (end >= 0 && typeof out[end] === "string") out[end] = (out[end] as string) + s;
    else out.push(s);
  };
  for (const match of text.matchAll(placeholderPattern)) {
    const index = match.index ?? 0;
    pushText(text.slice(last, index));
    const name = match[1];
    if (Object.hasOwn(pieces, name)) out.push(pieces[name]);
    else pushText(textParam(name, lang, params) ?? match[0]);
    last = index + match[0].length;
  }
  pushText(text.slice(last));
  return out;
}
