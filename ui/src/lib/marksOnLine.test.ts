import { describe, expect, it } from "vitest";
import { keepEndMarksOnLine, keepMarksOnLine } from "./marksOnLine";

const zwnj = "\u200C";

describe("keepMarksOnLine", () => {
  it.each([
    ["a tanween that ends the text", "شكراً", `شكراً${zwnj}`],
    ["one before Latin punctuation", "مرحباً!", `مرحباً${zwnj}!`],
    ["one before a space", "شكراً Omar", `شكراً${zwnj} Omar`],
    ["one before a closing isolate", "\u2068شكراً\u2069", `\u2068شكراً${zwnj}\u2069`],
    ["a dammatan ending the text", "كتابٌ", `كتابٌ${zwnj}`],
  ])("ends the run of %s on an unshifted glyph", (_, text, drawn) => expect(keepMarksOnLine(text)).toBe(drawn));

  it.each([
    ["marks inside a sentence", "شكراً، سأقرؤها"],
    ["a mark already followed by a non-joiner", `شكراً${zwnj}`],
    ["Latin text", "Thanks!"],
    ["a word without marks", "شكرا"],
  ])("leaves %s alone", (_, text) => expect(keepMarksOnLine(text)).toBe(text));
});

describe("keepEndMarksOnLine", () => {
  it.each([
    ["a shadda that ends the sentence", "ردّ", `ردّ${zwnj}`],
    ["a tanween before Latin punctuation", "10 ثوانٍ.", `10 ثوانٍ${zwnj}.`],
    ["a mark before a space, which the Arabic font draws", "جارٍ تشغيل", "جارٍ تشغيل"],
  ])("%s", (_, text, drawn) => expect(keepEndMarksOnLine(text)).toBe(drawn));
});
