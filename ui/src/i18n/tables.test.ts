import { describe, expect, it } from "vitest";
import { ar } from "./tables/ar";
import { en } from "./tables/en";

const placeholders = (text: string) => [...text.matchAll(/\{([A-Za-z0-9_]+)\}/g)].map((m) => m[1]).sort();

describe("text tables", () => {
  it("hold the same keys in both languages", () => {
    expect(Object.keys(ar).sort()).toEqual(Object.keys(en).sort());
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
