// Marking the chat read up to its end while the view is at the end and the window is seen, and
// again whenever the window comes back into focus or view.

import { useCallback, useEffect, type RefObject } from "react";
import { chatApi, type Uuid } from "../commands";
import { chatStore } from "../stores/chatStore";
import { markReadSeq } from "./timeline.rules";
import type { TimelineView } from "./timelineView";

export function useReadMarks(chatId: Uuid, view: RefObject<TimelineView>): () => void {
  const tryMarkRead = useCallback(() => {
    const state = chatStore.get();
    const chat = state.conversations.get(chatId);
    const list = state.timelines.get(chatId)?.messages ?? [];
    const seq = markReadSeq({
      atBottom: view.current.atBottom,
      visible: document.visibilityState === "visible",
      focused: document.hasFocus(),
      lastLoadedSeq: list.length > 0 ? list[list.length - 1].seq : 0,
      lastReadSeq: chat?.last_read_seq ?? 0,
      sentSeq: view.current.sentSeq,
      markedUnreadPending: view.current.markedUnreadPending,
    });
    if (seq === null || seq === 0) return;
    view.current.sentSeq = seq;
    view.current.markedUnreadPending = false;
    chatApi.markRead(chatId, seq).catch(() => {
      view.current.sentSeq = 0;
    });
  }, [chatId, view]);

  useEffect(() => {
    window.addEventListener("focus", tryMarkRead);
    document.addEventListener("visibilitychange", tryMarkRead);
    return () => {
      window.removeEventListener("focus", tryMarkRead);
      document.removeEventListener("visibilitychange", tryMarkRead);
    };
  }, [tryMarkRead]);

  return tryMarkRead;
}
