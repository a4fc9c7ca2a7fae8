// One item of the timeline: a separator, a note, a message or an outbox entry.

import { memo, type ReactNode } from "react";
import { PendingBubble, StableMessageBubble } from "../widgets/bubble";
import { formatDayLabel, textFor, useLanguage } from "../i18n";
import { PersonAvatar } from "../widgets/PersonAvatar";
import type { ConversationSummary, Message } from "../stores/chatRecords";
import type { TimelineItem } from "./timeline.rules";
import { askForward } from "../stores/dialogStore";

export interface ItemContext {
  meId: string;
  chat: Pick<ConversationSummary, "id" | "kind" | "encrypted">;
  now: number;
  nameOf: (userId: string) => string;
  readUpTo: (seq: number) => boolean;
  onJumpToSeq: (seq: number) => void;
  onOpenThread: (message: Message) => void;
  selected: ReadonlySet<string>;
  // A loaded message of this chat by its id; a new function whenever the loaded messages change,
  // so the rows look again.
  messageOf: (id: string) => Message | null;
  // Made once for the chat (useRowActions), so a row mounting makes none of its own.
  bubbleChat: { kind: ConversationSummary["kind"]; encrypted: boolean };
  onReport: (message: Message) => void;
  renderCall: (message: Message, event: Record<string, unknown>) => ReactNode;
}

const forwardOne = (message: Message) => askForward([message]);

const noRestriction = { restrictionText: null, slowModeSeconds: 0 };

export const TimelineItemView = memo(function TimelineItemView({
  item,
  context,
}: {
  item: TimelineItem;
  context: ItemContext;
}) {
  const lang = useLanguage();
  const text = textFor(lang);
  switch (item.type) {
    case "start":
      return (
        <p className="tl-note" data-key={item.key}>
          {text(
            item.note === "e2e" ? "e2e.startNotice" : item.note === "saved" ? "chat.savedHint" : "chat.startOfChat",
          )}
        </p>
      );
    case "day":
      return (
        <div className="tl-day" data-key={item.key} role="separator">
          <span>
            {formatDayLabel(lang, new Date(item.at), new Date(context.now), text("chat.today"), text("chat.yesterday"))}
          </span>
        </div>
      );
    case "nd":
      return (
        <div className="tl-new" data-key={item.key} role="separator">
          <span>{text("chat.newMessages")}</span>
        </div>
      );
    case "gap":
      return <div className="tl-gap" data-key={item.key} aria-hidden="true" />;
    case "pending":
      return (
        <div className="tl-msg tl-own tl-pending" data-key={item.key} data-seq="-1" data-state={item.entry.state.kind}>
          <PendingBubble entry={item.entry} chat={noRestriction} />
        </div>
      );
    case "msg":
      return messageRow(item, context);
  }
});

// Drawn within the item's own view, not as one of its own: it has no state.
function messageRow(
  { message, showName, showAvatar, leaving, key: itemKey }: Extract<TimelineItem, { type: "msg" }>,
  context: ItemContext,
) {
  const own = message.sender_id === context.meId;
  const groupLike = context.chat.kind === "group" || context.chat.kind === "channel" || context.chat.kind === "other";
  const name = context.nameOf(message.sender_id);
  // A reply the server sent without its preview quotes the answered message once it is loaded.
  const repliedId = !message.reply_to && typeof message.reply_to_id === "string" ? message.reply_to_id : null;
  const replied = repliedId === null ? null : context.messageOf(repliedId);
  return (
    <div
      className={own ? "tl-msg tl-own" : "tl-msg"}
      data-key={itemKey}
      data-seq={message.seq}
      data-id={message.id}
      data-selected={context.selected.has(message.id) ? "" : undefined}
      data-leaving={leaving ? "" : undefined}
      tabIndex={0}
    >
      {groupLike &&
        !own &&
        (showAvatar ? (
          <PersonAvatar id={message.sender_id} name={name} size="sm" />
        ) : (
          <span className="tl-avatar-space" />
        ))}
      <StableMessageBubble
        message={message}
        meId={context.meId}
        chat={context.bubbleChat}
        nameOf={context.nameOf}
        read={own && context.readUpTo(message.seq)}
        showSender={showName}
        replied={replied}
        onJumpToSeq={context.onJumpToSeq}
        onForward={forwardOne}
        onReport={context.onReport}
        onOpenThread={context.onOpenThread}
        renderCall={context.renderCall}
      />
    </div>
  );
}
