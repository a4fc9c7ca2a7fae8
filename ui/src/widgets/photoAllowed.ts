// Who may change a chat's photo: a group's members, and a channel's only when the account is an
// admin; in both, only while the chat lets them edit its information.

import type { ConversationSummary } from "../stores/chatRecords";

export function photoAllowed(
  kind: ConversationSummary["kind"],
  accountRole: string | null,
  editInfo: boolean,
): boolean {
  if (!editInfo) return false;
  if (kind === "group") return true;
  return kind === "channel" && accountRole === "admin";
}
