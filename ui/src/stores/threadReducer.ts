// The thread store's reducer: it acts only on the open thread and answers the same state when
// the event does not touch it.

import { mergeBySeq } from "./chatReducer";
import type { Message } from "./chatRecords";
import type { ClientEvent } from "./clientEvent";
import type { OpenThread, ThreadState } from "./threadState";

export function reduceThread(state: ThreadState, event: ClientEvent): ThreadState {
  const open = state.open;
  if (!open) return state;
  switch (event.kind) {
    case "thread": {
      if (event.root.id !== open.rootId) return state;
      const replies = event.reset ? mergeBySeq([], event.messages) : mergeBySeq(open.replies, event.messages);
      return withOpen(state, {
        ...open,
        root: event.root,
        replies,
        hasMoreBefore: event.has_more_before,
        hasMoreAfter: event.has_more_after,
        following: event.following,
        lastReadSeq: Math.max(open.lastReadSeq, event.last_read_seq),
      });
    }
    case "thread_state": {
      if (event.root_id !== open.rootId) return state;
      const following = event.following ?? open.following;
      const lastReadSeq =
        event.last_read_seq === null ? open.lastReadSeq : Math.max(open.lastReadSeq, event.last_read_seq);
      if (following === open.following && lastReadSeq === open.lastReadSeq) return state;
      return withOpen(state, { ...open, following, lastReadSeq });
    }
    case "conversation_removed":
      return event.id === open.conversationId ? withOpen(state, null) : state;
    case "messages_hidden": {
      if (event.conversation_id !== open.conversationId) return state;
      const ids = new Set(event.ids);
      if (ids.has(open.rootId)) return withOpen(state, null);
      return withoutReplies(state, open, (reply) => ids.has(reply.id));
    }
    case "history_cleared": {
      if (event.conversation_id !== open.conversationId) return state;
      if (open.root && open.root.seq <= event.cleared_seq) return withOpen(state, null);
      return withoutReplies(state, open, (reply) => reply.seq <= event.cleared_seq);
    }
    default:
      return state;
  }
}

function withOpen(state: ThreadState, open: OpenThread | null): ThreadState {
  return { ...state, open };
}

function withoutReplies(state: ThreadState, open: OpenThread, gone: (reply: Message) => boolean): ThreadState {
  const replies = open.replies.filter((reply) => !gone(reply));
  return replies.length === open.replies.length ? state : withOpen(state, { ...open, replies });
}
