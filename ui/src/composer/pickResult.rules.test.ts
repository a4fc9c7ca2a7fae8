import { describe, expect, it } from "vitest";
import { blockedExtension, pickNotices, readPickResult } from "./pickResult.rules";

const size = (bytes: number) => `${bytes} B`;

describe("files left out of a pick or a drop", () => {
  it.each([
    ["nothing left out", [], 0, []],
    [
      "one too large",
      [{ name: "film.mov", size: 9, code: "file.too_large" }],
      0,
      [{ key: "limits.tooLarge", params: { name: "film.mov", size: "9 B" } }],
    ],
    [
      "one blocked, its extension read past trailing dots",
      [{ name: "Setup.EXE. ", size: 9, code: "file.type_blocked" }],
      0,
      [{ key: "limits.blocked", params: { name: "Setup.EXE. ", ext: "exe" } }],
    ],
    [
      "one empty",
      [{ name: "blank.txt", size: 0, code: "file.empty" }],
      0,
      [{ key: "limits.empty", params: { name: "blank.txt" } }],
    ],
    [
      "several, and a folder",
      [
        { name: "a", size: 0, code: "file.empty" },
        { name: "b.exe", size: 1, code: "file.type_blocked" },
      ],
      1,
      [{ key: "limits.several", params: { count: 2 } }, { key: "composer.filesSkipped" }],
    ],
  ])("%s", (_name, refused, skipped, notices) => expect(pickNotices({ refused, skipped }, size)).toEqual(notices));

  it.each([
    ["report.tar.gz", "gz"],
    ["noext", ""],
    ["dots...", ""],
  ])("the blocked extension of %s is %s", (name, ext) => expect(blockedExtension(name)).toBe(ext));

  it("reads a malformed answer as empty", () => {
    expect(readPickResult(null)).toEqual({ items: [], refused: [], skipped: 0 });
    expect(readPickResult({ items: "x", refused: [], skipped: -2 })).toEqual({ items: [], refused: [], skipped: 0 });
  });
});
