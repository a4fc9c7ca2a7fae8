// The main window's thread store: the open thread, the threads view flag and the count of
// unread threads, refreshed a short while after the events that can change it.

import { chatApi, type Uuid } from "../commands";
import type { OpenedThread, ThreadList } from "../commands/answers";
import type { ClientEvent } from "./clientEvent";
import { createStore } from "../lib/store";
import { reduceThread } from "./threadReducer";
import { initialThreadState, type OpenThread, type ThreadState } from "./threadState";

export const threadStore = createStore<ThreadState>(initialThreadState());

// A burst of thread events asks for the count once.
export const threadCountDelayMs = 400;

let openings = 0;
let refreshTimer: ReturnType<typeof setTimeout> | null = null;

function countMayHaveChanged(event: ClientEvent): boolean {
  return (
    event.kind === "thread_state" ||
    (event.kind === "new_message" && event.thread_root_id !== null) ||
    (event.kind === "connection" && event.status === "online")
  );
}

function scheduleRefresh(): void {
  if (refreshTimer !== null) clearTimeout(refreshTimer);
  refreshTimer = setTimeout(() => {
    refreshTimer = null;
    void refreshThreadCount();
  }, threadCountDelayMs);
}

export function applyThreadEvent(event: ClientEvent): void {
  threadStore.update((state) => reduceThread(state, event));
  if (countMayHaveChanged(event)) scheduleRefresh();
}

export async function openThread(conversationId: Uuid, rootId: Uuid, focusSeq: number | null = null): Promise<void> {
  const n = ++openings;
  const held = threadStore.get().open;
  const same = held !== null && held.conversationId === conversationId && held.rootId === rootId;
  const open: OpenThread = same
    ? { ...held, focusSeq, n }
    : {
        conversationId,
        rootId,
        root: null,
        replies: [],
        hasMoreBefore: false,
        hasMoreAfter: false,
        following: false,
        lastReadSeq: 0,
        focusSeq,
        draft: null,
        n,
      };
  threadStore.set({ open });
  const latest = () => n === openings && threadStore.get().open?.n === n;
  let answer: OpenedThread;
  try {
    answer = await chatApi.openThread(rootId, focusSeq);
  } catch (error) {
    if (latest()) threadStore.set({ open: null });
    throw error;
  }
  if (!latest()) return;
  const current = threadStore.get().open;
  if (current) threadStore.set({ open: { ...current, draft: answer?.draft ?? null } });
}

export async function closeThread(): Promise<void> {
  if (threadStore.get().open === null) return;
  threadStore.set({ open: null });
  try {
    await chatApi.closeThread();
  } catch {
    // The thread is closed on the page either way.
  }
}

export function setThreadsView(view: boolean): void {
  threadStore.set({ view });
}

export function threadFocused(): void {
  const open = threadStore.get().open;
  if (open && open.focusSeq !== null) threadStore.set({ open: { ...open, focusSeq: null } });
}

export function resetThreads(): void {
  if (refreshTimer !== null) clearTimeout(refreshTimer);
  refreshTimer = null;
  threadStore.update(() => initialThreadState());
}

export async function refreshThreadCount(): Promise<void> {
  let answer: ThreadList;
  try {
    answer = await chatApi.threads();
  } catch {
    return;
  }
  threadStore.set({
    // Read defensively: an answer without a field counts as none.
    unreadThreads: answer?.unread_threads ?? 0,
    anyFollowed: (answer?.items?.length ?? 0) > 0,
  });
}
