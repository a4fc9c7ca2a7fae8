// Files dragged over the window: the chat row under the pointer or the open chat that would
// take them, and the dropped files waiting for the person to pick a chat.

import type { StagedFile } from "../commands";
import { createStore } from "../lib/store";

export interface FileDropState {
  // The chat row under the pointer, highlighted while files are dragged over it.
  row: string | null;
  // No row is under the pointer and the open chat shows that it would take the files.
  overChat: boolean;
  // Dropped with no chat to go to: the "Send the files to…" picker shows while this is not empty.
  waiting: readonly StagedFile[];
}

export const fileDropStore = createStore<FileDropState>({ row: null, overChat: false, waiting: [] });

export function resetFileDrop(): void {
  fileDropStore.set({ row: null, overChat: false, waiting: [] });
}
