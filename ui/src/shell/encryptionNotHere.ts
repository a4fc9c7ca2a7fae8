// What stands in place of the composer of an encrypted chat while this computer cannot read
// encrypted chats. A direct chat counts as encrypted whenever encryption is required.

import type { TextKey } from "../i18n";
import type { ConversationSummary } from "../stores/chatRecords";

export function encryptionNotHere(
  chat: Pick<ConversationSummary, "kind" | "encrypted">,
  status: string | null,
  required: boolean,
): TextKey | null {
  const encrypted = chat.encrypted || (required && chat.kind === "dm");
  if (!encrypted || status === null || status === "ready" || status === "off") return null;
  return status === "replaced" ? "e2e.notOnHereLost" : "e2e.notOnHere";
}
