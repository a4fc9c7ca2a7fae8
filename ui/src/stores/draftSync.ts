// Follows drafts typed on the person's other devices, for every chat the page holds a draft of.

import { useEffect } from "react";
import { chatStore } from "./chatStore";
import { draftValue } from "./draftValue";
import { changeComposer, composerOf, lastSavedDraft, rememberSavedDraft } from "./composerStore";
import { draftFromElsewhere } from "./draftSync.rules";

const mounted = new Set<string>();
const seen = new Map<string, number>();
let watching = false;

function onChange(): void {
  for (const [chatId, { draft, n }] of chatStore.get().draftsFromElsewhere) {
    if (seen.get(chatId) === n) continue;
    seen.set(chatId, n);
    const current = composerOf(chatId);
    const local = draftValue(current.draft, current.replyTo?.id ?? null, current.replyQuote);
    const theirs = draftValue(draft?.text ?? "", draft?.reply_to_id ?? null, draft?.reply_quote ?? null);
    const action = draftFromElsewhere(mounted.has(chatId), current.editing !== null, local, lastSavedDraft(chatId));
    if (action === "adopt") {
      const sameReply = current.replyTo?.id === theirs.replyId;
      changeComposer(chatId, {
        draft: theirs.text,
        replyTo: sameReply ? current.replyTo : null,
        replyQuote: sameReply ? theirs.quote : null,
      });
      rememberSavedDraft(chatId, theirs);
    } else if (action === "clear") {
      changeComposer(chatId, { draft: "", replyTo: null, replyQuote: null });
    }
  }
}

// At sign-out, with the chat state: the next account's drafts are counted from the start.
export function forgetDraftSync(): void {
  seen.clear();
}

// Marks the chat's composer as mounted while it is.
export function useDraftSync(chatId: string): void {
  useEffect(() => {
    if (!watching) {
      watching = true;
      for (const [id, { n }] of chatStore.get().draftsFromElsewhere) seen.set(id, n);
      chatStore.subscribe(onChange);
    }
    mounted.add(chatId);
    return () => {
      mounted.delete(chatId);
    };
  }, [chatId]);
}
