import { describe, expect, it } from "vitest";
import { titlesLine } from "./titlesLine";

describe("the titles under the requests and archive rows", () => {
  it.each([
    ["en", ["Design team", "Finance", "Omar"], "Design team, Finance, Omar"],
    ["ar", ["فريق التصميم", "المالية", "عمر"], "فريق التصميم، المالية، عمر"],
    ["en", ["Finance"], "Finance"],
    ["ar", [], ""],
  ] as const)("in %s: %j", (lang, titles, line) => {
    expect(titlesLine(lang, titles)).toBe(line);
  });
});
