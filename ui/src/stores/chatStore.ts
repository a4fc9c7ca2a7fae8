// The main window's chat store. It changes only through client events, except for which chat is
// open; commands report their work as events.

import { chatApi, type Uuid } from "../commands";
import type { User } from "./chatRecords";
import { reduceChat } from "./chatReducer";
import { type ChatState, initialChatState } from "./chatState";
import type { ClientEvent } from "./clientEvent";
import { drop, put } from "./idMaps";
import { createStore } from "../lib/store";

export const chatStore = createStore<ChatState>(initialChatState());

export function applyChatEvent(event: ClientEvent, now = Date.now()): void {
  chatStore.update((state) => {
    const next = reduceChat(state, event, now);
    // The open chat went away with its row.
    if (event.kind === "conversation_removed" && next.openId === event.id && !next.conversations.has(event.id)) {
      return { ...next, openId: null, dividerAfter: null };
    }
    return next;
  });
}

// The timeline itself arrives as `messages` events; the answer says nothing more.
export async function openChat(id: Uuid): Promise<void> {
  const state = chatStore.get();
  if (state.openId === id) return;
  const summary = state.conversations.get(id);
  const dividerAfter = summary && summary.unread_count > 0 ? summary.last_read_seq : null;
  chatStore.set({ openId: id, dividerAfter });
  await chatApi.open(id);
}

export async function closeChat(): Promise<void> {
  chatStore.set({ openId: null, dividerAfter: null });
  try {
    await chatApi.close();
  } catch {
    // The native side drops the open chat on its own when the page goes away.
  }
}

export function resetChat(): void {
  chatStore.update(() => initialChatState());
}

export function downloadDone(attachmentId: Uuid): void {
  chatStore.update((state) => {
    const downloads = drop(state.downloads, [attachmentId]);
    return downloads === state.downloads ? state : { ...state, downloads };
  });
}

// Each unknown person is asked for once while the page runs, also when asking failed, so a
// view that keeps drawing them does not ask again and again.
const usersAsked = new Set<Uuid>();

export async function fetchUserOnce(userId: Uuid): Promise<void> {
  if (usersAsked.has(userId)) return;
  usersAsked.add(userId);
  let user: User;
  try {
    user = await chatApi.user(userId);
  } catch {
    return;
  }
  if (!user || typeof user !== "object") return;
  chatStore.update((state) =>
    state.people.has(userId) ? state : { ...state, people: put(state.people, userId, user) },
  );
}
