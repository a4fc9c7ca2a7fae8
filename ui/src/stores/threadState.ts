// The thread panel's state: the one open thread and the counts of the threads view.

import type { Uuid } from "../commands";
import type { Draft, Message } from "./chatRecords";

export interface OpenThread {
  conversationId: Uuid;
  rootId: Uuid;
  root: Message | null; // null until the thread arrives
  replies: readonly Message[]; // ascending seq
  hasMoreBefore: boolean;
  hasMoreAfter: boolean;
  following: boolean;
  lastReadSeq: number;
  focusSeq: number | null;
  draft: Draft | null;
  n: number; // which opening this is; answers of older openings are dropped
}

export interface ThreadState {
  open: OpenThread | null;
  view: boolean;
  unreadThreads: number;
  anyFollowed: boolean;
}

export function initialThreadState(): ThreadState {
  return { open: null, view: false, unreadThreads: 0, anyFollowed: false };
}
