import { describe, expect, it } from "vitest";
import { parseRecentStickers, withRecentSticker, type RecentSticker } from "./recentStickers";

const sticker = (n: number): RecentSticker => ({ id: `s${n}`, format: "static", emoji: "" });

describe("recent stickers", () => {
  it("puts a sticker first, once, and keeps twenty", () => {
    const list = Array.from({ length: 20 }, (_, n) => sticker(n));
    expect(withRecentSticker(list, sticker(5)).map((s) => s.id)).toEqual([
      "s5",
      ...list.filter((_, n) => n !== 5).map((s) => s.id),
    ]);
    const added = withRecentSticker(list, sticker(99));
    expect(added.map((s) => s.id)).toEqual(["s99", ...list.slice(0, 19).map((s) => s.id)]);
  });

  it.each([
    ["not a list", { id: "s1" }, undefined],
    ["entries without an id or a known format", [{ format: "static" }, { id: "s1", format: "gif" }, "s2", null], []],
    [
      "good entries, an emoji defaulting to none",
      [
        { id: "s1", format: "lottie", emoji: "🎉" },
        { id: "s2", format: "webm" },
      ],
      [
        { id: "s1", format: "lottie", emoji: "🎉" },
        { id: "s2", format: "webm", emoji: "" },
      ],
    ],
  ])("reads %s", (_name, stored, expected) => {
    expect(parseRecentStickers(stored)).toEqual(expected);
  });
});
