// What stands in place of the composer of an encrypted chat while this computer cannot read
// encrypted chats, or stopped reading them. A direct chat counts as encrypted whenever
// encryption is required.

import type { TextKey } from "../i18n";
import type { ConversationSummary } from "../stores/chatRecords";

export function encryptionNotHere(
  chat: Pick<ConversationSummary, "kind" | "encrypted">,
  status: string | null,
  required: boolean,
  lost: string | null = null,
): TextKey | null {
  const encrypted = chat.encrypted || (required && chat.kind === "dm");
  if (!encrypted) return null;
  if (lost !== null || status === "replaced") return "e2e.notOnHereLost";
  if (status === null || status === "ready" || status === "off") return null;
  return "e2e.notOnHere";
}
