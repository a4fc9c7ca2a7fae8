// What the note over a chat that holds new messages back says, and when it offers to trust the
// other person's new security code.

import type { TextKey } from "../i18n";

const heldTexts: Record<string, TextKey> = {
  "e2e.key_changed": "e2e.heldKeyChanged",
  "e2e.own_key_mismatch": "e2e.heldOwnKeyMismatch",
  "e2e.group_mismatch": "e2e.heldGroupMismatch",
};

export function heldTextKey(code: string): TextKey {
  return heldTexts[code] ?? "e2e.heldNotReady";
}

export function offersKeyAcceptance(chatKind: string, code: string): boolean {
  return chatKind === "dm" && code === "e2e.key_changed";
}
