import { describe, expect, it } from "vitest";
import { pauseAndSoundOff, previewLines, readNotifyPrefs, type NotifyPrefs } from "./notifyPrefs";
import { quietFieldText, readQuietField } from "./notifyQuiet.rules";

const stored: NotifyPrefs = {
  desktop: true,
  mode: "direct_and_mentions",
  sound: false,
  show: "sender",
  paused_until: 1_779_184_800,
  quiet: true,
  quiet_from: 1380,
  quiet_to: 420,
};

describe("the notification settings record", () => {
  it("reads the program's record as it is, with fields of a newer program kept", () => {
    expect(readNotifyPrefs({ ...stored, badge_style: "dot" })).toEqual({ ...stored, badge_style: "dot" });
  });

  it("reads a missing or wrong field as its default", () => {
    expect(
      readNotifyPrefs({
        desktop: "yes",
        mode: "some",
        show: null,
        paused_until: "soon",
        quiet_from: 1.5,
        quiet_to: -1,
      }),
    ).toEqual({
      desktop: true,
      mode: "all",
      sound: true,
      show: "nothing",
      paused_until: null,
      quiet: false,
      quiet_from: 1320,
      quiet_to: 480,
    });
  });

  it.each([null, "prefs", 7, [true]])("reads %j as no record", (answer) => {
    expect(readNotifyPrefs(answer)).toBeNull();
  });

  it.each<[NotifyPrefs["show"], ReturnType<typeof previewLines>]>([
    ["nothing", { title: "appName", body: "notify.body", note: "settings.showNothingNote", icon: "lock" }],
    ["sender", { title: "settings.sampleGroup", body: "notify.body", note: "settings.showSenderNote", icon: "eye" }],
    [
      "message",
      { title: "settings.sampleGroup", body: "settings.sampleText", note: "settings.showMessageNote", icon: "eye" },
    ],
  ])("a preview showing %s", (show, lines) => {
    expect(previewLines(show)).toEqual(lines);
  });

  it.each<[boolean, NotifyPrefs["mode"], boolean]>([
    [true, "all", false],
    [true, "direct_and_mentions", false],
    [true, "nothing", true],
    [false, "all", true],
  ])("with desktop %s and mode %s, pause and sound are off: %s", (desktop, mode, off) => {
    expect(pauseAndSoundOff({ ...stored, desktop, mode })).toBe(off);
  });
});

describe("the quiet hours' fields", () => {
  it.each<[number, string]>([
    [0, "00:00"],
    [420, "07:00"],
    [1320, "22:00"],
    [1439, "23:59"],
  ])("%i minutes show as %s", (minutes, shown) => {
    expect(quietFieldText(minutes)).toBe(shown);
  });

  it.each<[string, number | null]>([
    ["7", 420],
    ["730", 450],
    ["0730", 450],
    ["7.30", 450],
    ["7:30", 450],
    [" 07:30 ", 450],
    ["23:59", 1439],
    ["24", null],
    ["24:00", null],
    ["7:60", null],
    ["", null],
  ])("%j is minute %j of the day", (typed, minutes) => {
    expect(readQuietField(typed)).toBe(minutes);
  });
});
