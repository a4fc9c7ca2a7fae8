// The chosen filter of the chat list; every page start begins with all chats.

import { createStore } from "../lib/store";
import type { ListFilter } from "../stores/chatList.rules";

export const listFilterStore = createStore<{ filter: ListFilter; kept: string | null }>({ filter: "all", kept: null });

// `kept` is the open chat that stays in this list while it is open.
export function setListFilter(filter: ListFilter, kept: string | null = null): void {
  listFilterStore.set({ filter, kept });
}
