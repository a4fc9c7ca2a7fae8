// Where messages may be forwarded, and the client ids that make a repeated forward the same one.

import type { ForwardItem, Uuid } from "../commands";
import { sendRestriction } from "../lib/restriction.rules";
import type { ConversationSummary } from "../stores/chatRecords";

// Chats the person may post in, not encrypted (nor direct while the account requires
// encryption), and without a send restriction; matched by title or the other person's username.
export function forwardTargets(
  chats: Iterable<ConversationSummary>,
  query: string,
  titleOf: (chat: ConversationSummary) => string,
  encryptionRequired: boolean,
  now: number,
): ConversationSummary[] {
  const needle = query.trim().toLocaleLowerCase();
  const found: ConversationSummary[] = [];
  for (const chat of chats) {
    if (chat.encrypted || (encryptionRequired && chat.kind === "dm")) continue;
    if (chat.kind === "channel" && chat.channel?.can_post !== true) continue;
    if (sendRestriction(chat.moderation, false, now).kind !== "none") continue;
    const username = chat.other_user?.username ?? "";
    if (needle && !titleOf(chat).toLocaleLowerCase().includes(needle) && !username.toLowerCase().includes(needle))
      continue;
    found.push(chat);
  }
  return found;
}

// One client id per target chat and message, made once: repeating a forward after a failure
// sends the same ids, so the server takes it once. Ids of a forward that went through are let go.
export class ForwardIds {
  private readonly ids = new Map<string, Uuid>();
  constructor(private readonly make: () => Uuid = () => crypto.randomUUID()) {}

  items(to: Uuid, messageIds: readonly Uuid[]): ForwardItem[] {
    return messageIds.map((messageId) => {
      const key = `${to} ${messageId}`;
      let id = this.ids.get(key);
      if (!id) {
        id = this.make();
        this.ids.set(key, id);
      }
      return { message_id: messageId, client_msg_id: id };
    });
  }

  done(to: Uuid, messageIds: readonly Uuid[]): void {
    for (const messageId of messageIds) this.ids.delete(`${to} ${messageId}`);
  }
}
