import { startEdit, startReply } from "../../stores/composerStore";
import type { Message } from "../../stores/chatRecords";

// Without a view of its own to ask, a bubble's reply and edit go to its chat's composer.
export function replyInComposer(message: Message, quote: string | null): void {
  startReply(message.conversation_id, message, quote);
}

export function editInComposer(message: Message): void {
  startEdit(message.conversation_id, message);
}
