// Requests to bring a message of a chat into view, made by the bars above the timeline and
// carried out by that chat's timeline while it is open; a request for a chat whose timeline is
// not open does nothing.

import { useEffect } from "react";
import type { Uuid } from "../commands";
import { createStore } from "../lib/store";

interface JumpRequest {
  chatId: Uuid;
  seq: number;
  // Tells two requests for the same message apart, so each one is carried out.
  serial: number;
}

const jumpRequests = createStore<{ last: JumpRequest | null }>({ last: null });
let serial = 0;

export function requestJump(chatId: Uuid, seq: number): void {
  serial += 1;
  jumpRequests.set({ last: { chatId, seq, serial } });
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
