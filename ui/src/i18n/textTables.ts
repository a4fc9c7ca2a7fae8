// The text tables at hand. English is in the main script and answers every text another table
// lacks; the Arabic table is a script of its own, fetched only when the page is to show Arabic
// (about a fifth of the main script, escaped, that an English start would parse for nothing).
// Until it is in, only the language switch's own Arabic words are at hand.

import type { Language } from "../commands/types";
import { en, type TextKey } from "./tables/en";
import { languages as arLanguages } from "./tables/languages/ar";

type Table = Readonly<Partial<Record<TextKey, string>>>;

const tables: Record<Language, Table> = { en, ar: arLanguages };
const loaded = new Set<Language>(["en"]);
const pending = new Map<Language, Promise<void>>();

const loaders: Record<Exclude<Language, "en">, () => Promise<Table>> = {
  ar: () => import("./tables/ar").then((module) => module.ar),
};

export function hasTable(lang: Language): boolean {
  return loaded.has(lang);
}

// One fetch at a time for a language; a failed one is forgotten, so the next asks again.
export function loadTable(lang: Language): Promise<void> {
  if (lang === "en" || loaded.has(lang)) return Promise.resolve();
  let loading = pending.get(lang);
  if (!loading) {
    loading = loaders[lang]()
      .then((table) => {
        tables[lang] = table;
        loaded.add(lang);
      })
      .finally(() => pending.delete(lang));
    pending.set(lang, loading);
  }
  return loading;
}

export function tableText(lang: Language, key: TextKey): string {
  return tables[lang][key] ?? en[key];
}
