// Requests to move the focus to a chat's newest message, made by the composer under it (Ctrl+Up)
// and carried out by that chat's timeline while it is open; a request for a chat whose timeline
// is not open does nothing.

import { useEffect, useRef } from "react";
import type { Uuid } from "../commands";
import { createStore } from "../lib/store";

// Each request is a new object, so pressing the key again asks again.
const focusRequests = createStore<{ last: { chatId: Uuid } | null }>({ last: null });

export function requestNewestFocus(chatId: Uuid): void {
  focusRequests.set({ last: { chatId } });
}

// Only requests made while the timeline listens count: an earlier one is not replayed.
export function useNewestFocusRequests(chatId: Uuid, focusNewest: () => void): void {
  const latest = useRef(focusNewest);
  latest.current = focusNewest;
  useEffect(() => {
    const unsubscribe = focusRequests.subscribe(() => {
      const request = focusRequests.get().last;
      if (request && request.chatId === chatId) latest.current();
    });
    return () => {
      unsubscribe();
    };
  }, [chatId]);
}
