import { describe, expect, it } from "vitest";
import { chatSound, muteState, muteUntil } from "./muteChoices";

const now = Date.parse("2026-05-20T12:00:00Z");

describe("mute", () => {
  it.each([
    ["hour", "2026-05-20T13:00:00.000Z"],
    ["eight", "2026-05-20T20:00:00.000Z"],
    ["day", "2026-05-21T12:00:00.000Z"],
    ["forever", "9999-12-31T23:59:59Z"],
  ] as const)("%s lasts until %s", (choice, until) => expect(muteUntil(choice, now)).toBe(until));

  it.each([
    [null, "off"],
    ["2026-05-20T11:00:00Z", "off"],
    ["garbled", "off"],
    ["2026-05-20T13:00:00Z", "until"],
    ["9000-01-01T00:00:00Z", "forever"],
  ])("%s reads as %s", (until, kind) => expect(muteState(until, now).kind).toBe(kind));
});

it.each([
  ["glass", "glass"],
  ["none", "none"],
  ["bell", "default"],
  ["", "default"],
])("the sound %j counts as %s", (value, sound) => expect(chatSound(value)).toBe(sound));
