// The notification settings as the program keeps them ("notifications.json"), and what the
// section draws from them: the choices with their texts, the preview card's lines, and which
// rows wait on others.

import type { TextKey } from "../i18n";

export type NotifyShow = "nothing" | "sender" | "message";
export type NotifyMode = "all" | "direct_and_mentions" | "nothing";

export interface NotifyPrefs {
  desktop: boolean;
  mode: NotifyMode;
  sound: boolean;
  show: NotifyShow;
  paused_until: number | null; // whole seconds since the epoch
  quiet: boolean;
  quiet_from: number; // minutes after midnight
  quiet_to: number;
  // Fields of a newer program go back to it as they came.
  [other: string]: unknown;
}

const defaults: NotifyPrefs = {
  desktop: true,
  mode: "all",
  sound: true,
  show: "nothing",
  paused_until: null,
  quiet: false,
  quiet_from: 1320,
  quiet_to: 480,
};

export const showChoices: ReadonlyArray<{ value: NotifyShow; label: TextKey; note: TextKey }> = [
  { value: "nothing", label: "settings.showNothing", note: "settings.showNothingNote" },
  { value: "sender", label: "settings.showSender", note: "settings.showSenderNote" },
  { value: "message", label: "settings.showMessage", note: "settings.showMessageNote" },
];

export const modeChoices: ReadonlyArray<{ value: NotifyMode; label: TextKey; note: TextKey }> = [
  { value: "all", label: "settings.modeAll", note: "settings.modeAllNote" },
  { value: "direct_and_mentions", label: "settings.modeSome", note: "settings.modeSomeNote" },
  { value: "nothing", label: "settings.modeNone", note: "settings.modeNoneNote" },
];

const isOneOf = <V extends string>(choices: ReadonlyArray<{ value: V }>, value: unknown): value is V =>
  choices.some((choice) => choice.value === value);

const isMinute = (value: unknown): value is number =>
  typeof value === "number" && Number.isInteger(value) && value >= 0 && value <= 0xffff;

// The program's record, or null when the answer is no record at all. A field missing or of
// the wrong kind reads as its default, so the section never draws from what it cannot show.
export function readNotifyPrefs(answer: unknown): NotifyPrefs | null {
  if (typeof answer !== "object" || answer === null || Array.isArray(answer)) return null;
  const record = answer as Record<string, unknown>;
  const flag = (key: "desktop" | "sound" | "quiet") =>
    typeof record[key] === "boolean" ? (record[key] as boolean) : defaults[key];
  const pausedUntil = record.paused_until;
  return {
    ...record,
    desktop: flag("desktop"),
    mode: isOneOf(modeChoices, record.mode) ? record.mode : defaults.mode,
    sound: flag("sound"),
    show: isOneOf(showChoices, record.show) ? record.show : defaults.show,
    paused_until: typeof pausedUntil === "number" && Number.isFinite(pausedUntil) ? pausedUntil : null,
    quiet: flag("quiet"),
    quiet_from: isMinute(record.quiet_from) ? record.quiet_from : defaults.quiet_from,
    quiet_to: isMinute(record.quiet_to) ? record.quiet_to : defaults.quiet_to,
  };
}

// What a notification shows, as the preview card draws it.
export function previewLines(show: NotifyShow): { title: TextKey; body: TextKey; note: TextKey; icon: "lock" | "eye" } {
  return {
    title: show === "nothing" ? "appName" : "settings.sampleGroup",
    body: show === "message" ? "settings.sampleText" : "notify.body",
    note: showChoices.find((choice) => choice.value === show)!.note,
    icon: show === "nothing" ? "lock" : "eye",
  };
}

// Pausing and the sound only matter while notifications can come at all.
export function pauseAndSoundOff(prefs: NotifyPrefs): boolean {
  return !prefs.desktop || prefs.mode === "nothing";
}
