// What the timeline's rows are given of their chat: the chat itself, what a bubble is told of it,
// and the actions that open the report dialog and draw a call line. The same objects while the
// chat, the person and the names stay the same, so the rows' bubbles, which compare their props
// plainly, do not draw again when something else in the items' context changes.

import { useMemo } from "react";
import type { ConversationSummary } from "../stores/chatRecords";
import { askReport } from "../stores/dialogStore";
import { CallLine } from "./CallLine";
import type { ItemContext } from "./TimelineItemView";

export type RowActions = Pick<ItemContext, "chat" | "bubbleChat" | "onReport" | "renderCall">;

export function useRowActions(
  chatId: string,
  kind: ConversationSummary["kind"] | undefined,
  encrypted: boolean | undefined,
  meId: string,
  nameOf: (userId: string) => string,
): RowActions | null {
  return useMemo(
    () =>
      kind === undefined || encrypted === undefined ? null : rowActions({ id: chatId, kind, encrypted }, meId, nameOf),
    [chatId, kind, encrypted, meId, nameOf],
  );
}

function rowActions(chat: ItemContext["chat"], meId: string, nameOf: (userId: string) => string): RowActions {
  return {
    chat,
    bubbleChat: { kind: chat.kind, encrypted: chat.encrypted === true },
    onReport: (m) =>
      askReport({
        conversationId: chat.id,
        messageId: m.id,
        userId: m.sender_id,
        name: nameOf(m.sender_id),
        encrypted: chat.encrypted === true,
      }),
    renderCall: (m, event) => <CallLine message={m} event={event} meId={meId} />,
  };
}
