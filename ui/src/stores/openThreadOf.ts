// The bubble's way into a thread: "Reply in thread", the thread bar and a reply's "Replied in a
// thread" line all open the thread the message belongs to, or starts.

import type { Message } from "./chatRecords";
import { openThread } from "./threadStore";
import { showFailure } from "./toastStore";

export function openThreadOf(message: Message, focusSeq: number | null = null): void {
  const rootId = message.thread_root_id ?? message.id;
  const seq = focusSeq ?? (message.thread_root_id ? message.seq : null);
  openThread(message.conversation_id, rootId, seq).catch((caught: unknown) => showFailure(caught));
}
