// The page's language: kept under "qz.lang", mirrored on the document as lang and dir.

import type { Language } from "../commands/types";
import { readText, writeText } from "../lib/pageStorage";
import { createStore } from "../lib/store";
import { hasTable, loadTable } from "./textTables";

export type { Language };

const langKey = "qz.lang";

// The error code of a language whose table could not be loaded.
export const languageFailureCode = "client.language_unavailable";

export function storedLanguage(): Language {
  const value = readText(langKey);
  return value === "ar" || value === "en" ? value : "en";
}

export function directionOf(lang: Language): "rtl" | "ltr" {
  return lang === "ar" ? "rtl" : "ltr";
}

export function applyLanguageToDocument(
  lang: Language,
  root: HTMLElement | undefined = globalThis.document?.documentElement,
): void {
  if (!root) return;
  root.lang = lang;
  root.dir = directionOf(lang);
}

// The store's language always has its table in, so every lookup stays synchronous.
const store = createStore<{ lang: Language }>({ lang: hasTable(storedLanguage()) ? storedLanguage() : "en" });

// The newest request wins: a table that arrives after another choice was made is not shown.
let latestRequest = 0;

function show(lang: Language): void {
  applyLanguageToDocument(lang);
  store.set({ lang });
}

export const languageStore = {
  get lang(): Language {
    return store.get().lang;
  },
  getState: store.get,
  subscribe: store.subscribe,
  // The new language shows once its table is in: at once when it already is. Resolves true when
  // shown, false when a later choice came first; rejects, the language unchanged, when the table
  // cannot be loaded.
  setLang(lang: Language): Promise<boolean> {
    const request = ++latestRequest;
    const apply = () => {
      if (request !== latestRequest) return false;
      writeText(langKey, lang);
      show(lang);
      return true;
    };
    return hasTable(lang) ? Promise.resolve(apply()) : loadTable(lang).then(apply);
  },
  // Module start-up: the stored language, its table loaded, before anything is drawn. When the
  // table cannot be loaded the page shows English and the promise rejects; the stored choice is
  // kept for the next start.
  start(): Promise<void> {
    const lang = storedLanguage();
    const request = ++latestRequest;
    const apply = (shown: Language) => {
      if (request === latestRequest) show(shown);
    };
    if (hasTable(lang)) {
      apply(lang);
      return Promise.resolve();
    }
    return loadTable(lang).then(
      () => apply(lang),
      (error: unknown) => {
        apply("en");
        throw error;
      },
    );
  },
};

export function currentLanguage(): Language {
  return store.get().lang;
}
