// Whether the person may send in a chat, from the chat's moderation record.

import type { TextKey, TextParams } from "../i18n";
import type { Moderation as RecordModeration } from "../stores/chatRecords";

// Only the fields the rules read: a view may pass a record of its own shape.
export type Moderation = Pick<RecordModeration, "can_send" | "restricted_until"> &
  Partial<Pick<RecordModeration, "can_moderate" | "permissions">>;

export type SendRestriction =
  { kind: "none" } | { kind: "restricted"; until: number | null } | { kind: "admins" } | { kind: "other" };

export function sendRestriction(
  moderation: Moderation | null | undefined,
  canModerate: boolean,
  now: number,
): SendRestriction {
  if (!moderation || moderation.can_send !== false) return { kind: "none" };
  const until = moderation.restricted_until ? Date.parse(moderation.restricted_until) : NaN;
  if (Number.isFinite(until) && until > now) {
    return { kind: "restricted", until: new Date(until).getUTCFullYear() >= 9000 ? null : until };
  }
  if (moderation.permissions?.send === "admins" && !canModerate && moderation.can_moderate !== true)
    return { kind: "admins" };
  if (moderation.restricted_until) return { kind: "none" };
  return { kind: "other" };
}

// The restriction's text; {when} is the time alone today, else "{day} at {time}".
export function restrictionText(
  restriction: SendRestriction,
  when: (at: number) => string,
): { key: TextKey; params?: TextParams } | null {
  switch (restriction.kind) {
    case "none":
      return null;
    case "admins":
      return { key: "mod.onlyAdmins" };
    case "other":
      return { key: "mod.cantSend" };
    case "restricted":
      return restriction.until === null
        ? { key: "mod.cantSendLifted" }
        : { key: "mod.cantSendUntil", params: { when: when(restriction.until) } };
  }
}
