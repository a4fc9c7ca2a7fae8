// The line under the message-requests and archived-chats rows: the first few chats' titles,
// joined with the comma of the page's language. A plain comma on purpose: the language's list
// formats put "and" (Arabic "و") between the last ones, which a summary of names does not have.
// Each title keeps its own direction, so a Latin title among Arabic ones keeps its punctuation.

import { isolate, type Language } from "../i18n";

const commas: Record<Language, string> = { en: ", ", ar: "، " };

export function titlesLine(lang: Language, titles: readonly string[]): string {
  return titles.map(isolate).join(commas[lang]);
}
