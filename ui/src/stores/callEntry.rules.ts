// Which call entries a chat offers in the main window: the header's buttons, the group-call
// banner's join, and the call lines' join or call back.

import type { ConversationSummary } from "./chatRecords";

export interface CallEntryFacts {
  supported: boolean;
  enabled: boolean;
  videoEnabled: boolean;
  groupMax: number;
  e2eReady: boolean;
  blocked: boolean;
  chat: Pick<ConversationSummary, "kind" | "encrypted" | "request">;
}

export type HeaderCalls =
  | { kind: "none" }
  | { kind: "unsupported" }
  | { kind: "needsE2e" }
  | { kind: "buttons"; video: boolean; group: boolean };

export function headerCalls(facts: CallEntryFacts): HeaderCalls {
  const { chat } = facts;
  if (!facts.enabled || !facts.e2eReady || chat.request) return { kind: "none" };
  if (chat.kind === "dm") {
    if (facts.blocked) return { kind: "none" };
    return facts.supported ? { kind: "buttons", video: facts.videoEnabled, group: false } : { kind: "unsupported" };
  }
  if (chat.kind !== "group" || facts.groupMax <= 0) return { kind: "none" };
  if (!chat.encrypted) return { kind: "needsE2e" };
  return facts.supported ? { kind: "buttons", video: facts.videoEnabled, group: true } : { kind: "unsupported" };
}

// The banner's action: a join button, the unsupported note, or nothing.
export function bannerAction(
  facts: Pick<CallEntryFacts, "supported" | "enabled" | "e2eReady">,
): "join" | "unsupported" | null {
  if (!facts.supported) return "unsupported";
  return facts.enabled && facts.e2eReady ? "join" : null;
}
