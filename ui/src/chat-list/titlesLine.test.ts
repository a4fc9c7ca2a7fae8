import { describe, expect, it } from "vitest";
import { titlesLine } from "./titlesLine";

const fsi = "\u2068";
const pdi = "\u2069";
const isolated = (...titles: string[]) => titles.map((t) => `${fsi}${t}${pdi}`);

describe("the titles under the requests and archive rows", () => {
  it.each([
    ["en", ["Design team", "Finance", "Omar"], isolated("Design team", "Finance", "Omar").join(", ")],
    ["ar", ["فريق التصميم", "Finance.", "عمر"], isolated("فريق التصميم", "Finance.", "عمر").join("، ")],
    ["en", ["Finance"], isolated("Finance").join("")],
    ["ar", [], ""],
  ] as const)("in %s: %j", (lang, titles, line) => {
    expect(titlesLine(lang, titles)).toBe(line);
  });
});
