// The composers' state per chat, kept while the person looks at other chats.

import { createStore, useStore } from "../lib/store";
import type { Message } from "./chatRecords";
import { draftValue, type DraftValue } from "./draftValue";

export interface ChatComposer {
  draft: string;
  replyTo: Message | null;
  replyQuote: string | null;
  editing: Message | null;
  // The draft put aside while an edit runs.
  asideDraft: string;
  focusTick: number;
}

const emptyComposer: ChatComposer = {
  draft: "",
  replyTo: null,
  replyQuote: null,
  editing: null,
  asideDraft: "",
  focusTick: 0,
};

export const composerStore = createStore<{ chats: Readonly<Record<string, ChatComposer>> }>({ chats: {} });

// The last value this page saved to the server, per chat, for the page's life.
const lastSaved = new Map<string, DraftValue>();
const emptyValue = draftValue("", null, null);

export function lastSavedDraft(chatId: string): DraftValue {
  return lastSaved.get(chatId) ?? emptyValue;
}

export function rememberSavedDraft(chatId: string, value: DraftValue): void {
  lastSaved.set(chatId, value);
}

export function composerOf(chatId: string): ChatComposer {
  return composerStore.get().chats[chatId] ?? emptyComposer;
}

export function useComposer(chatId: string): ChatComposer {
  return useStore(composerStore, (state) => state.chats[chatId] ?? emptyComposer);
}

// The text the person left in a chat's composer: during an edit, the draft put aside for it.
export function localDraftText(composer: ChatComposer | undefined): string {
  if (!composer) return "";
  return composer.editing ? composer.asideDraft : composer.draft;
}

export function useLocalDraftText(chatId: string): string {
  return useStore(composerStore, (state) => localDraftText(state.chats[chatId]));
}

export function changeComposer(chatId: string, change: Partial<ChatComposer>): void {
  composerStore.update((state) => ({ chats: { ...state.chats, [chatId]: { ...composerOf(chatId), ...change } } }));
}

// Starting a reply cancels an edit.
export function startReply(chatId: string, message: Message, quote: string | null): void {
  const current = composerOf(chatId);
  changeComposer(chatId, {
    replyTo: message,
    replyQuote: quote,
    editing: null,
    draft: current.editing ? current.asideDraft : current.draft,
    focusTick: current.focusTick + 1,
  });
}

// Starting an edit puts the draft aside and cancels a reply.
export function startEdit(chatId: string, message: Message): void {
  const current = composerOf(chatId);
  changeComposer(chatId, {
    editing: message,
    asideDraft: current.editing ? current.asideDraft : current.draft,
    draft: typeof message.body === "string" ? message.body : "",
    replyTo: null,
    replyQuote: null,
    focusTick: current.focusTick + 1,
  });
}

export function cancelReplyAndEdit(chatId: string): void {
  const current = composerOf(chatId);
  changeComposer(chatId, {
    replyTo: null,
    replyQuote: null,
    editing: null,
    draft: current.editing ? current.asideDraft : current.draft,
  });
}

export function focusComposer(chatId: string): void {
  changeComposer(chatId, { focusTick: composerOf(chatId).focusTick + 1 });
}

export function resetComposers(): void {
  composerStore.set({ chats: {} });
  lastSaved.clear();
}
