// A chat's draft and the server: the server's draft is adopted when the composer opens on a
// draft this page left untouched, and the draft is saved 2 s after its last change and when the
// chat is left. Chats whose messages the server can't read keep their drafts in the page, and a
// draft the server still holds for one is erased.

import { useEffect } from "react";
import { chatApi } from "../commands";
import { useDraftAutosave } from "../lib/useDraftAutosave";
import type { Draft } from "../stores/chatRecords";
import { changeComposer, composerOf, lastSavedDraft, rememberSavedDraft } from "../stores/composerStore";
import { draftValue, sameDraft } from "../stores/draftValue";
import { shouldSaveDraft } from "./composer.rules";
import type { ChatComposer } from "../stores/composerStore";

const draftSaveMs = 2000;

export function useChatDraft(chatId: string, server: Draft | null, local: boolean, state: ChatComposer): void {
  useEffect(() => {
    if (local) {
      if (server && server.text !== "")
        void chatApi.saveDraft(chatId, { text: "", reply_to_id: null, reply_quote: null }).catch(() => undefined);
      return;
    }
    if (!server) return;
    const current = composerOf(chatId);
    const mine = draftValue(current.draft, current.replyTo?.id ?? null, current.replyQuote);
    const theirs = draftValue(server.text, server.reply_to_id, server.reply_quote);
    const untouched = sameDraft(mine, lastSavedDraft(chatId)) && !sameDraft(theirs, lastSavedDraft(chatId));
    if (untouched || (current.draft === "" && server.text !== "")) {
      changeComposer(chatId, { draft: server.text });
      rememberSavedDraft(chatId, theirs);
    }
    // Only on mounting: later changes come as events.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [chatId]);

  const value = draftValue(state.draft, state.replyTo?.id ?? null, state.replyQuote);
  useDraftAutosave({
    key: chatId,
    value: [value.text, value.replyId, value.quote, local],
    delayMs: draftSaveMs,
    changed: () => !local && shouldSaveDraft(value, lastSavedDraft(chatId), state.editing !== null),
    save: () => {
      rememberSavedDraft(chatId, value);
      void chatApi
        .saveDraft(chatId, { text: value.text, reply_to_id: value.replyId, reply_quote: value.quote })
        .catch(() => undefined);
    },
  });
}
