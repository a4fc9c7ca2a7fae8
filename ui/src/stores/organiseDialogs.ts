// Which organising dialog is open over the chat list: the folder editor (new, from a chat, or
// editing a folder) or the dialog that clears or deletes a chat. One at a time.

import { createStore } from "../lib/store";
import type { Folder } from "./chatRecords";
import { chatStore } from "./chatStore";
import { showToast } from "./toastStore";
import { t } from "../i18n";

export type OrganiseDialog =
  { kind: "folder"; folder: Folder | null; includeChatId: string | null } | { kind: "clear"; chatId: string } | null;

// A person keeps at most this many folders.
export const maxFolders = 10;

export const organiseDialogs = createStore<{ open: OrganiseDialog }>({ open: null });

// A new folder is refused with its reason when ten exist already.
export function openNewFolder(includeChatId: string | null = null): void {
  const held = chatStore.get().folders?.folders.length ?? 0;
  if (held >= maxFolders) {
    showToast("error", t("folders.full"));
    return;
  }
  organiseDialogs.set({ open: { kind: "folder", folder: null, includeChatId } });
}

export function openFolderEditor(folder: Folder): void {
  organiseDialogs.set({ open: { kind: "folder", folder, includeChatId: null } });
}

export function openClearDialog(chatId: string): void {
  organiseDialogs.set({ open: { kind: "clear", chatId } });
}

export function closeOrganiseDialog(): void {
  organiseDialogs.set({ open: null });
}
