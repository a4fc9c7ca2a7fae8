// The page's own text tables, read from their sources, so the tests find controls by the words
// a person sees without repeating them.

import { readFileSync } from "node:fs";

function table(path) {
  const texts = {};
  for (const line of readFileSync(path, "utf8").split("\n")) {
    const entry = /^\s*("(?:[^"\\]|\\.)*"): ("(?:[^"\\]|\\.)*"),$/.exec(line);
    if (entry) texts[JSON.parse(entry[1])] = JSON.parse(entry[2]);
  }
  return texts;
}

export const texts = {
  en: table(new URL("../src/i18n/tables/en.ts", import.meta.url)),
  ar: table(new URL("../src/i18n/tables/ar.ts", import.meta.url)),
};

export function fill(text, params = {}) {
  return text.replace(/\{([A-Za-z0-9_]+)\}/g, (whole, name) => (name in params ? String(params[name]) : whole));
}
