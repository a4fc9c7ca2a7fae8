// One item of the timeline: a separator, a note, a message or an outbox entry.

import { memo } from "react";
import { MessageBubble, PendingBubble } from "../widgets/bubble";
import { CallLine } from "./CallLine";
import { formatDayLabel, useLanguage, useText } from "../i18n";
import { PersonAvatar } from "../widgets/PersonAvatar";
import type { ConversationSummary, Message } from "../stores/chatRecords";
import { loadedMessage } from "../stores/chatReads";
import { chatStore } from "../stores/chatStore";
import { useStore } from "../lib/store";
import type { TimelineItem } from "./timeline.rules";
import { askForward, askReport } from "../stores/dialogStore";

export interface ItemContext {
  meId: string;
  chat: Pick<ConversationSummary, "id" | "kind" | "encrypted">;
  now: number;
  nameOf: (userId: string) => string;
  readUpTo: (seq: number) => boolean;
  onJumpToSeq: (seq: number) => void;
  onOpenThread: (message: Message) => void;
  selected: ReadonlySet<string>;
}

const noRestriction = { restrictionText: null, slowModeSeconds: 0 };

export const TimelineItemView = memo(function TimelineItemView({
  item,
  context,
}: {
  item: TimelineItem;
  context: ItemContext;
}) {
  const text = useText();
  const lang = useLanguage();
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
      return (
        <MessageItem
          message={item.message}
          showName={item.showName}
          showAvatar={item.showAvatar}
          leaving={item.leaving}
          itemKey={item.key}
          context={context}
        />
      );
  }
});

function MessageItem({
  message,
  showName,
  showAvatar,
  leaving,
  itemKey,
  context,
}: {
  message: Message;
  showName: boolean;
  showAvatar: boolean;
  leaving: boolean;
  itemKey: string;
  context: ItemContext;
}) {
  const own = message.sender_id === context.meId;
  const groupLike = context.chat.kind === "group" || context.chat.kind === "channel" || context.chat.kind === "other";
  const name = context.nameOf(message.sender_id);
  // A reply the server sent without its preview quotes the answered message once it is loaded.
  const repliedId = !message.reply_to && typeof message.reply_to_id === "string" ? message.reply_to_id : null;
  const replied = useStore(chatStore, (state) =>
    repliedId === null ? null : loadedMessage(state, message.conversation_id, repliedId),
  );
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
      <MessageBubble
        message={message}
        meId={context.meId}
        chat={{ kind: context.chat.kind, encrypted: context.chat.encrypted === true }}
        nameOf={context.nameOf}
        read={own && context.readUpTo(message.seq)}
        showSender={showName}
        replied={replied}
        onJumpToSeq={context.onJumpToSeq}
        onForward={(m) => askForward([m])}
        onReport={(m) =>
          askReport({
            conversationId: context.chat.id,
            messageId: m.id,
            userId: m.sender_id,
            name: context.nameOf(m.sender_id),
            encrypted: context.chat.encrypted === true,
          })
        }
        onOpenThread={context.onOpenThread}
        renderCall={(m, event) => <CallLine message={m} event={event} meId={context.meId} />}
      />
    </div>
  );
}
