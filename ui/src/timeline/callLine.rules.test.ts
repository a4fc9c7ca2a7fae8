import { describe, expect, it } from "vitest";
import { translate, type TextKey } from "../i18n";
import { callLineText, callLineWords, readCallLine } from "./callLine.rules";

const text = (key: TextKey, params?: Record<string, string | number>) =>
  translate("en", key, params).replace(/[\u2068\u2069]/g, "");

describe("call lines", () => {
  it.each([
    [{ result: "answered" }, true, "Outgoing voice call"],
    [{ result: "answered", video: true, duration_seconds: 65 }, true, "Outgoing video call · 1:05"],
    [{ result: "answered", duration_seconds: 5 }, false, "Incoming voice call · 0:05"],
    [{ result: "missed" }, true, "No answer"],
    [{ result: "missed", video: true }, false, "Missed video call"],
    [{ result: "declined" }, true, "Call declined"],
    [{ result: "declined" }, false, "You declined the call"],
    [{ result: "busy" }, false, "They were busy"],
    [{ result: "whatever" }, false, "Call failed"],
    [{ group: true, result: "missed" }, true, "No one joined"],
    [{ group: true, result: "missed" }, false, "Missed group voice call"],
    [{ group: true, result: "failed" }, true, "Call failed"],
    [{ group: true, result: "answered", participants: 1 }, true, "Group voice call"],
    [
      { group: true, result: "answered", video: true, participants: 3, duration_seconds: 600 },
      false,
      "Group video call, 3 people · 10:00",
    ],
    [{ group: true, result: "declined", participants: 2, duration_seconds: -4 }, false, "Group voice call, 2 people"],
  ])("%o mine %s reads %s", (fields, mine, expected) => {
    const line = readCallLine({ event: "call", call_id: "k", ...fields });
    expect(line).not.toBeNull();
    expect(callLineText(callLineWords(line!, mine), text)).toBe(expected);
  });

  it("an event without a call id is no call line", () => {
    expect(readCallLine({ event: "call", result: "answered" })).toBeNull();
  });
});
