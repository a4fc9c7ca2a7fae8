// The page's language: kept under "qz.lang", mirrored on the document as lang and dir.

import type { Language } from "../commands/types";
import { readText, writeText } from "../lib/pageStorage";
import { createStore } from "../lib/store";

export type { Language };

const langKey = "qz.lang";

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

const store = createStore<{ lang: Language }>({ lang: storedLanguage() });

export const languageStore = {
  get lang(): Language {
    return store.get().lang;
  },
  getState: store.get,
  subscribe: store.subscribe,
  setLang(lang: Language): void {
    writeText(langKey, lang);
    applyLanguageToDocument(lang);
    store.set({ lang });
  },
  // Module start-up: the document takes the stored language before anything is drawn.
  start(): void {
    const lang = storedLanguage();
    applyLanguageToDocument(lang);
    store.set({ lang });
  },
};

export function currentLanguage(): Language {
  return store.get().lang;
}
