import { describe, expect, it } from "vitest";
import {
  closedShortcode,
  foldText,
  gridMove,
  emojiEdit,
  matchEmoji,
  withRecent,
  withTone,
  type EmojiEntry,
} from "./emoji.rules";
import { applyEdit } from "../../lib/textEdit";
import { emojiEntries } from "./emojiData";

const entry = (
  char: string,
  name: string,
  shortcodes: string[],
  tags: string[] = [],
  arNames: string[] = [],
  skins: string[] = [],
): EmojiEntry => ({
  char,
  group: 0,
  name,
  shortcodes,
  tags,
  arNames,
  skins,
});
const fixture = [
  entry("👍", "thumbs up", ["+1", "thumbsup"], ["yes"], ["إبهام لأعلى"], ["👍🏻", "👍🏼", "👍🏽", "👍🏾", "👍🏿"]),
  entry("🤙", "call me hand", ["call_me_hand"], ["thumb"]),
  entry("😀", "grinning face", ["grinning"], ["smile"], ["وجه مبتسم"]),
  entry("😄", "grinning face with smiling eyes", ["smile"], ["happy"]),
  entry("🗳️", "ballot box with ballot", ["ballot_box"], [], ["صندوق اقتراع"]),
];

describe("matchEmoji", () => {
  it.each([
    ["an equal short code first, then prefixes", "smile", [], ["😄", "😀"]],
    ["a short code prefix", "thu", [], ["👍", "🤙"]],
    ["a part of a short code", "box", [], ["🗳️"]],
    ["recent use breaks ties", "grin", ["😄"], ["😀", "😄"]],
    ["Arabic names fold alef forms", "ابهام", [], ["👍"]],
    ["no match", "zebra", [], []],
  ])("%s", (_name, query, recent, chars) => {
    expect(matchEmoji(fixture, query, recent).map((found) => found.char)).toEqual(chars);
  });

  it.each([
    ["إبهام", "ابهام"],
    ["مُبتَسِم", "مبتسم"],
    ["مـبتسم", "مبتسم"],
    ["صورة", "صوره"],
    ["على", "علي"],
  ])("folds %s", (text, folded) => {
    expect(foldText(text)).toBe(folded);
  });

  it("a skin tone picks its variant and falls back to the plain emoji", () => {
    expect([withTone(fixture[0]!, 3), withTone(fixture[2]!, 3), withTone(fixture[0]!, 0)]).toEqual(["👍🏽", "😀", "👍"]);
  });

  it.each([
    ["a complete code", "nice :thumbsup:", { start: 5, char: "👍" }],
    ["an unknown code", "nice :nothing:", null],
  ])("closing colon after %s", (_name, text, expected) => {
    const found = closedShortcode(fixture, text);
    expect(found ? { start: found.start, char: found.entry.char } : null).toEqual(expected);
  });
});

describe("inserting", () => {
  it.each([
    ["replaces the rest of the word and a closing colon", "a :thu|mbsup: b", 2, 6, "a 👍 b"],
    ["at the end", "a :thu", 2, 6, "a 👍"],
  ])("%s", (_name, marked, start, caret, result) => {
    const text = marked.replace("|", "");
    expect(applyEdit(text, emojiEdit(text, start, caret, "👍"))).toEqual({ text: result, caret: start + 2 });
  });

  it("a pick moves to the front of the recent list", () => {
    expect(withRecent(["😀", "👍", "😄"], "👍")).toEqual(["👍", "😀", "😄"]);
  });
});

describe("emoji data", () => {
  it("finds the documented example and carries Arabic names and tones", () => {
    const thumbs = matchEmoji(emojiEntries, "thumbsup", [])[0]!;
    expect(thumbs.char.replace(/\uFE0F/g, "")).toBe("👍");
    expect(thumbs.arNames).toContain("قبول");
    expect(withTone(thumbs, 3)).toBe("👍🏽");
  });
});

describe("gridMove", () => {
  it.each([
    ["right", "ArrowRight", 3, 4],
    ["right stops at the end", "ArrowRight", 19, 19],
    ["down a row of nine", "ArrowDown", 2, 11],
    ["down past the end goes to the last", "ArrowDown", 15, 19],
    ["up from the first row stays at the start", "ArrowUp", 4, 0],
    ["End", "End", 0, 19],
    ["other keys do nothing", "a", 5, null],
  ])("%s", (_name, key, from, to) => {
    expect(gridMove(key, from, 20)).toBe(to);
  });
});
