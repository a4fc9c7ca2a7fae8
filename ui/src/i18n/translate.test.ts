import { describe, expect, it } from "vitest";
import { richText } from "./richText";
import { setTextParams, translate, type TextKey, type TextParams } from "./translate";

describe("translate", () => {
  it.each<[string, "en" | "ar", TextKey, TextParams | undefined, string]>([
    ["fills a caller's value", "en", "chat.typingOne", { name: "Layla" }, "Layla is typing…"],
    ["keeps a placeholder without a value", "en", "chat.typingOne", undefined, "{name} is typing…"],
    ["fills the product name in the language", "ar", "boot.loading", undefined, "جارٍ تشغيل زيلتو…"],
    ["lets the caller's value win over a global one", "en", "boot.loading", { product: "Test" }, "Starting Test…"],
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
      " can't send messages for 1 hour",
    ]);
  });

  it("leaves an unfilled placeholder as its text", () => {
    expect(richText("en", "chat.typingOne", {})).toEqual(["{name} is typing…"]);
  });
});
