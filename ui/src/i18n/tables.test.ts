import { describe, expect, it } from "vitest";
import { ar } from "./tables/ar";
import { en } from "./tables/en";

// Every feature table of each language, one folder a feature.
const featureTables = {
  en: import.meta.glob<Record<string, Record<string, string>>>("./tables/*/en.ts", { eager: true }),
  ar: import.meta.glob<Record<string, Record<string, string>>>("./tables/*/ar.ts", { eager: true }),
};
const combined = { en, ar };

const placeholders = (text: string) => [...text.matchAll(/\{([A-Za-z0-9_]+)\}/g)].map((m) => m[1]).sort();

describe("text tables", () => {
  it("hold the same keys in both languages", () => {
    expect(Object.keys(ar).sort()).toEqual(Object.keys(en).sort());
  });

  // A key in two feature tables would show only one of its texts; a table left out of the
  // combined one would show none of its own.
  it.each(["en", "ar"] as const)("combine into the %s table with every feature table in it once", (lang) => {
    const parts = Object.values(featureTables[lang]).flatMap((module) => Object.values(module));
    const keys = parts.flatMap((part) => Object.keys(part));
    expect(keys.filter((key, i) => keys.indexOf(key) !== i)).toEqual([]);
    expect(Object.assign({}, ...parts)).toEqual(combined[lang]);
  });

  it("use the same placeholders for every key", () => {
    const differing = Object.keys(en).filter(
      (key) => placeholders(en[key as keyof typeof en]).join() !== placeholders(ar[key as keyof typeof en]).join(),
    );
    expect(differing).toEqual([]);
  });

  it("have no empty text", () => {
    const empty = [...Object.entries(en), ...Object.entries(ar)]
      .filter(([, text]) => text.trim() === "")
      .map(([key]) => key);
    expect(empty).toEqual([]);
  });

  it("keep every brace a placeholder, so no text shows a stray brace", () => {
    const stray = [...Object.entries(en), ...Object.entries(ar)]
      .filter(([, text]) => /[{}]/.test(text.replace(/\{[A-Za-z0-9_]+\}/g, "")))
      .map(([key]) => key);
    expect(stray).toEqual([]);
  });
});
