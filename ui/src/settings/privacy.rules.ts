// The privacy rows: which levels each offers, and the change one choice sends.

import type { PrivacyChange, PrivacyKey, PrivacyLevel } from "../commands";
import type { TextKey } from "../i18n";

export const privacyLevels: readonly PrivacyLevel[] = ["everyone", "contacts", "nobody"];

export interface PrivacyRow {
  key: PrivacyKey;
  label: TextKey;
  choices: readonly PrivacyLevel[];
}

export const whoSeesRows: readonly PrivacyRow[] = [
  { key: "last_seen", label: "privacy.lastSeenOnline", choices: privacyLevels },
  { key: "photo", label: "privacy.photo", choices: privacyLevels },
  { key: "phone", label: "privacy.phone", choices: privacyLevels },
];

export const whoReachesRows: readonly PrivacyRow[] = [
  { key: "find", label: "privacy.find", choices: ["everyone", "contacts"] },
  { key: "messages", label: "privacy.messages", choices: ["everyone", "contacts"] },
];

// A stored level the row does not offer stays choosable, so the row shows what holds.
export function rowOptions(row: PrivacyRow, stored: PrivacyLevel | undefined): readonly PrivacyLevel[] {
  return stored === undefined || row.choices.includes(stored) ? row.choices : [...row.choices, stored];
}

export function rowNote(key: PrivacyKey, stored: PrivacyLevel | undefined): TextKey | null {
  if (key === "last_seen") return "privacy.lastSeenNote";
  if (key === "find") return "privacy.findNote";
  if (key === "messages") return stored === "contacts" ? "privacy.messagesContacts" : "privacy.messagesEveryone";
  return null;
}

export function levelText(level: PrivacyLevel): TextKey {
  return `privacy.level.${level}`;
}

// The level a choice of the list names.
export function chosenLevel(value: string): PrivacyLevel | null {
  return privacyLevels.find((level) => level === value) ?? null;
}

// The one change a choice sends, or nothing when it chose what already holds.
export function privacyChange(
  key: PrivacyKey,
  stored: PrivacyLevel | undefined,
  chosen: PrivacyLevel,
): PrivacyChange | null {
  return chosen === stored ? null : { [key]: chosen };
}

// The link preview switch is this computer's: stored only while it is off.
export const linkPreviewsKey = "qz.sendLinkPreviews";
export const linkPreviewsOn = (stored: string | null): boolean => stored !== "off";
