// Requests to bring a message of a chat into view, made by the bars above the timeline and
// carried out by that chat's timeline while it is open; a request for a chat whose timeline is
// not open does nothing.

import { useEffect } from "react";
import type { Uuid } from "../commands";
import { createStore } from "../lib/store";

interface JumpRequest {
  chatId: Uuid;
  seq: number;
}

// Each request is a new object, so two for the same message are both carried out.
const jumpRequests = createStore<{ last: JumpRequest | null }>({ last: null });

export function requestJump(chatId: Uuid, seq: number): void {
  jumpRequests.set({ last: { chatId, seq } });
}

// Only requests made while the timeline listens count: an earlier one is not replayed.
export function useJumpRequests(chatId: Uuid, jumpTo: (seq: number) => void): void {
  useEffect(() => {
    const unsubscribe = jumpRequests.subscribe(() => {
      const request = jumpRequests.get().last;
      if (request && request.chatId === chatId) jumpTo(request.seq);
    });
    return () => {
      unsubscribe();
    };
  }, [chatId, jumpTo]);
}
