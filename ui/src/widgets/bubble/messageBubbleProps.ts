// What a message bubble is given: the message, its chat, the names of people, how it is shown
// and what its actions hand to other views.

import type { ReactNode } from "react";
import type { Moderation } from "../../lib/restriction.rules";
import type { Message } from "../../stores/chatRecords";
import type { MenuAbilities } from "./menu.rules";

export interface MessageBubbleProps {
  message: Message;
  meId: string;
  myUsername?: string | null;
  // The chat this message is in.
  chat: {
    kind: "dm" | "group" | "saved" | "channel" | "other";
    encrypted: boolean;
    unacceptedRequest?: boolean;
    canModerate?: boolean;
    deleteWindowSeconds?: number;
    otherName?: string;
    // Read receipts are on for this person.
    receiptsOn?: boolean;
    moderation?: Moderation | null;
  };
  nameOf: (userId: string) => string;
  // Read by the chat's rule for own messages.
  read?: boolean;
  showSender?: boolean;
  inThreadPanel?: boolean;
  abilities?: Partial<MenuAbilities>;
  onReply?: (message: Message, quote: string | null) => void;
  onEdit?: (message: Message) => void;
  onOpenThread?: (message: Message) => void;
  onForward?: (message: Message) => void;
  onSelect?: (message: Message) => void;
  // Opens the report dialog for someone else's message.
  onReport?: (message: Message) => void;
  // The thread's first message, for a reply shown outside the thread panel.
  threadRoot?: Message | null;
  // The loaded message this one answers, for a reply the server sent without its preview.
  replied?: Message | null;
  onJumpToSeq?: (seq: number) => void;
  // Draws a call event; the call line lives with the call page.
  renderCall?: (message: Message, event: Record<string, unknown>) => ReactNode;
}
