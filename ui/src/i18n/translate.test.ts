import { describe, expect, it } from "vitest";
import { richText } from "./richText";
import { setTextParams, translate, type TextKey, type TextParams } from "./translate";

describe("translate", () => {
  it.each<[string, "en" | "ar", TextKey, TextParams | undefined, string]>([
    ["fills a caller's value, isolated", "en", "chat.typingOne", { name: "Layla" }, "\u2068Layla\u2069 is typing…"],
    [
      "isolates a Latin preview in Arabic",
      "ar",
      "chat.youPrefix",
      { text: "The new icons are in." },
      "أنت: \u2068The new icons are in.\u2069",
    ],
    ["isolates a value of digits alone", "en", "readBy.readAt", { time: "10:30" }, "Read at \u206810:30\u2069"],
    [
      "leaves a value its caller isolated",
      "ar",
      "look.sizeNote",
      { bigger: "\u2066Ctrl +\u2069", smaller: "", reset: "" },
      "غيّره في أي وقت بـ\u2066Ctrl +\u2069 و و.",
    ],
    ["keeps a placeholder without a value", "en", "chat.typingOne", undefined, "{name} is typing…"],
    ["fills the product name in the language", "ar", "boot.loading", undefined, "جارٍ تشغيل زيلتو…"],
    [
      "lets the caller's value win over a global one",
      "en",
      "boot.loading",
      { product: "Test" },
      "Starting \u2068Test\u2069…",
    ],
    [
      "calls a value that is a function with the language",
      "ar",
      "chat.members",
      { n: (lang) => (lang === "ar" ? "٣" : "3") },
      "الأعضاء: ٣",
    ],
    ["turns a number into Latin digits", "ar", "chat.members", { n: 12 }, "الأعضاء: 12"],
  ])("%s", (_, lang, key, params, expected) => {
    expect(translate(lang, key, params)).toBe(expected);
  });

  it("writes the edit window as one long unit in the language", () => {
    expect(translate("en", "error.message.edit_window_expired")).toBe(
      "Messages can only be changed for 30 minutes after sending.",
    );
    setTextParams({ editWindow: (lang) => (lang === "en" ? "2 hours" : "ساعتان") });
    expect(translate("en", "error.message.edit_window_expired")).toContain("for 2 hours after");
  });
});

describe("richText", () => {
  it("splits at placeholders and puts the given pieces in their place", () => {
    const piece = { kind: "name" };
    expect(richText("en", "mod.restrictedToast", { name: piece }, { span: "for 1 hour" })).toEqual([
      piece,
      " can't send messages \u2068for 1 hour\u2069",
    ]);
  });

  it("leaves an unfilled placeholder as its text", () => {
    expect(richText("en", "chat.typingOne", {})).toEqual(["{name} is typing…"]);
  });
});
