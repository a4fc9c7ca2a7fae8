// The page's own text tables, read from their sources, so the tests find controls by the words
// a person sees without repeating them.

import { readdirSync, readFileSync } from "node:fs";

// One language's texts from the feature tables, one folder a feature beside the tables that
// combine them; a key written twice would leave one of its texts unseen, so it stops the run.
const tables = new URL("../src/i18n/tables/", import.meta.url);

function table(lang) {
  const texts = {};
  for (const feature of readdirSync(tables, { withFileTypes: true }).filter((entry) => entry.isDirectory())) {
    const path = new URL(`${feature.name}/${lang}.ts`, tables);
    for (const line of readFileSync(path, "utf8").split("\n")) {
      const entry = /^\s*("(?:[^"\\]|\\.)*"): ("(?:[^"\\]|\\.)*"),$/.exec(line);
      if (!entry) continue;
      const key = JSON.parse(entry[1]);
      if (Object.hasOwn(texts, key)) throw new Error(`${key} is written twice in the ${lang} tables`);
      texts[key] = JSON.parse(entry[2]);
    }
  }
  return texts;
}

export const texts = { en: table("en"), ar: table("ar") };

export function fill(text, params = {}) {
  return text.replace(/\{([A-Za-z0-9_]+)\}/g, (whole, name) => (name in params ? String(params[name]) : whole));
}

// A sentence as the page shows it: the strings filled in are isolated in their own direction,
// numbers are not.
export function said(text, params = {}) {
  return fill(
    text,
    Object.fromEntries(
      Object.entries(params).map(([key, value]) => [key, typeof value === "string" ? `\u2068${value}\u2069` : value]),
    ),
  );
}
