// The files staged in each chat's composer, waiting to be sent.

import { filesApi, type StagedFile } from "../commands";
import { createStore, useStore } from "../lib/store";

export const stagedStore = createStore<{ chats: Readonly<Record<string, readonly StagedFile[]>> }>({ chats: {} });

const none: readonly StagedFile[] = [];

export const stagedOf = (chatId: string) => stagedStore.get().chats[chatId] ?? none;
export const useStaged = (chatId: string) => useStore(stagedStore, (state) => state.chats[chatId] ?? none);

function setStaged(chatId: string, files: readonly StagedFile[]): void {
  stagedStore.update((state) => ({ ...state, chats: { ...state.chats, [chatId]: files } }));
}

export function addStaged(chatId: string, files: readonly StagedFile[]): void {
  if (files.length > 0) setStaged(chatId, [...stagedOf(chatId), ...files]);
}

// Takes the files out for sending; a failed send puts them back with `addStaged`.
export function takeStaged(chatId: string): readonly StagedFile[] {
  const files = stagedOf(chatId);
  setStaged(chatId, none);
  return files;
}

export function unstage(chatId: string, token: string): void {
  setStaged(
    chatId,
    stagedOf(chatId).filter((file) => file.token !== token),
  );
  void filesApi.unstage(token).catch(() => undefined);
}

export function resetStaged(): void {
  stagedStore.set({ chats: {} });
}
