// Lookup of a text with its placeholders filled from the caller's values, else the global ones.

import { formatEditWindow } from "./formats";
import { keepEndMarksOnLine } from "../lib/marksOnLine";
import { isolate } from "./isolate";
import type { Language } from "./language";
import { currentLanguage } from "./language";
import { en, type TextKey } from "./tables/en";
import { tableText } from "./textTables";

export type { TextKey };

// A value that depends on the language (the product name, the edit window) is a function.
export type TextParam = string | number | ((lang: Language) => string);
export type TextParams = Readonly<Record<string, TextParam>>;

export const placeholderPattern = /\{([A-Za-z0-9_]+)\}/g;

const productNames: Record<Language, string> = { en: "Zelto", ar: "زيلتو" };

// The server's own edit window arrives later; until then the usual half hour.
const defaultEditWindowSeconds = 1800;

export function editWindowParam(seconds: number): TextParam {
  return (lang) => formatEditWindow(lang, seconds);
}

let globalParams: Record<string, TextParam> = {
  product: (lang) => productNames[lang],
  editWindow: editWindowParam(defaultEditWindowSeconds),
};

export function setTextParams(values: TextParams): void {
  globalParams = { ...globalParams, ...values };
}

// The caller's strings are isolated; numbers and the page's own values (the product, the limits,
// the edit window) are the sentence's own words and need none.
export function textParam(name: string, lang: Language, params?: TextParams): string | undefined {
  const own = params !== undefined && Object.hasOwn(params, name);
  const value = own ? params[name] : globalParams[name];
  if (value === undefined) return undefined;
  if (typeof value === "function") return value(lang);
  return own && typeof value === "string" ? isolate(value) : String(value);
}

export function isTextKey(key: string): key is TextKey {
  return Object.hasOwn(en, key);
}

export function translate(lang: Language, key: TextKey, params?: TextParams): string {
  const filled = tableText(lang, key).replace(
    placeholderPattern,
    (whole, name: string) => textParam(name, lang, params) ?? whole,
  );
  return keepEndMarksOnLine(filled);
}

// The same lookup in the page's current language, for code outside components.
export function t(key: TextKey, params?: TextParams): string {
  return translate(currentLanguage(), key, params);
}
