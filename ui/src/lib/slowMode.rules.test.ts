import { describe, expect, it } from "vitest";
import { slowModeNextSend, slowModeWait } from "./slowMode.rules";

describe("slow mode", () => {
  const now = Date.parse("2026-01-01T10:00:00Z");
  it.each([
    ["off", { slow_mode_seconds: 0 }, false, now, null],
    ["moderators are exempt", { slow_mode_seconds: 30 }, true, now, null],
    ["the page's last send", { slow_mode_seconds: 30 }, false, now - 10_000, now + 20_000],
    [
      "the later of server and page",
      { slow_mode_seconds: 30, next_send_at: "2026-01-01T10:01:00Z" },
      false,
      now,
      now + 60_000,
    ],
  ])("next send: %s", (_name, moderation, canModerate, last, next) => {
    expect(slowModeNextSend(moderation, canModerate, last)).toBe(next);
  });

  it.each([
    ["nothing left", now, null],
    ["a fraction counts as a second", now + 1_200, "0:02"],
    ["minutes and seconds", now + 90_000, "1:30"],
  ])("wait: %s", (_name, next, text) => {
    expect(slowModeWait(next, now)).toBe(text);
  });
});
