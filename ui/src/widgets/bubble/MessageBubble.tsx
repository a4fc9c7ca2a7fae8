import { memo, useState, type KeyboardEvent, type MouseEvent } from "react";
import { chatApi } from "../../commands";
import { showFailure } from "../../stores/toastStore";
import { formatDateTime, formatDuration, formatNameList, formatTime, readTime, useLanguage, useText } from "../../i18n";
import { FormattedText } from "../format";
import { PersonAvatar } from "../PersonAvatar";
import { focusComposer } from "../../stores/composerStore";
import { userIndex } from "../../stores/chatReads";
import { chatStore } from "../../stores/chatStore";
import type { Message } from "../../stores/chatRecords";
import { editInComposer, replyInComposer } from "./toComposer";
import {
  bodyView,
  messagePreview,
  messageReactions,
  messageTick,
  replyQuote,
  systemView,
  type SystemContext,
} from "./bubble.rules";
import { DeleteDialog } from "./DeleteDialog";
import { copyTargetAt, MessageMenu, type CopyTarget } from "./MessageMenu";
import { PollView } from "./PollView";
import { abilitiesFor } from "./menu.rules";
import { ReceiptsPopover } from "./ReceiptsPopover";
import { EmojiPicker } from "../emoji/EmojiPicker";
import { sameProps } from "./sameProps";
import { useShownText } from "./useShownText";
import { MessageAttachments } from "../attachments/MessageAttachments";
import { mediaFrame } from "../../lib/media.rules";
import { LinkPreviewCard } from "../attachments/LinkPreviewCard";
import { shortcutKey } from "../../lib/keys";
import { PressableSticker } from "../stickers/PressableSticker";
import type { MessageBubbleProps } from "./messageBubbleProps";
import "./bubble.css";

function SystemLine({ message, meId, nameOf }: Pick<MessageBubbleProps, "message" | "meId" | "nameOf">) {
  const lang = useLanguage();
  const shown = useShownText();
  const ctx: SystemContext = {
    meId,
    nameOf,
    joinNames: (names) => formatNameList(lang, names),
    render: shown,
    formatWhen: (when) => formatDateTime(lang, when),
  };
  const view = systemView(message, ctx);
  if (view.kind === "call") return null;
  return (
    <p className="system-line" role="note">
      {shown(view.text)}
    </p>
  );
}

function Reactions({
  message,
  meId,
  nameOf,
  canReact,
  onAdd,
}: {
  message: Message;
  meId: string;
  nameOf: (id: string) => string;
  canReact: boolean;
  onAdd: () => void;
}) {
  const text = useText();
  const lang = useLanguage();
  const reactions = messageReactions(message);
  const toggle = (emoji: string, on: boolean) => {
    chatApi.react(message.id, emoji, on).catch(showFailure);
  };
  return (
    <div className="bubble-reactions">
      {reactions.map((reaction) => {
        const pressed = reaction.user_ids.includes(meId);
        const label = text("chat.reactionBy", {
          emoji: reaction.emoji,
          n: reaction.count,
          names: formatNameList(lang, reaction.user_ids.map(nameOf)),
        });
        return (
          <button
            key={reaction.emoji}
            type="button"
            className="reaction-chip"
            aria-pressed={pressed}
            aria-label={label}
            title={label}
            disabled={!canReact}
            onClick={() => toggle(reaction.emoji, !pressed)}
          >
            {reaction.emoji} {reaction.count}
          </button>
        );
      })}
      {canReact && (
        <button type="button" className="reaction-chip" aria-label={text("chat.addReaction")} onClick={onAdd}>
          +
        </button>
      )}
    </div>
  );
}

interface ThreadInfo {
  reply_count: number;
  repliers: string[];
  last_reply_at: string | null;
  last_reply_seq: number;
  last_read_seq: number | null;
  following: boolean;
}

// The thread under a message, when it has replies.
function repliesOf(message: Message): ThreadInfo | null {
  const thread = message.thread as ThreadInfo | null | undefined;
  return thread && thread.reply_count > 0 ? thread : null;
}

function ThreadBar({
  message,
  thread,
  nameOf,
  onOpen,
}: {
  message: Message;
  thread: ThreadInfo;
  nameOf: (id: string) => string;
  onOpen?: (message: Message) => void;
}) {
  const text = useText();
  const lang = useLanguage();
  const unread = thread.following && thread.last_reply_seq > (thread.last_read_seq ?? 0);
  const lastAt = readTime(thread.last_reply_at);
  return (
    <button type="button" className="bubble-thread-bar" onClick={() => onOpen?.(message)}>
      <span className="bubble-thread-avatars">
        {thread.repliers.slice(0, 3).map((id) => (
          <PersonAvatar key={id} id={id} name={nameOf(id)} size="sm" />
        ))}
      </span>
      <span>
        {thread.reply_count === 1 ? text("thread.countOne") : text("thread.count", { n: thread.reply_count })}
      </span>
      {lastAt && (
        <span className="bubble-thread-last">{text("thread.lastReply", { time: formatTime(lang, lastAt) })}</span>
      )}
      {unread && <span className="bubble-thread-dot">{text("thread.unread")}</span>}
    </button>
  );
}

const durationText = (ms: number) => formatDuration(ms / 1000);

// What of a bubble is open: its menu, the delete dialog, the emoji picker, who read it. One state
// for all four, as a long chat mounts bubbles by the dozen a frame and almost none ever opens.
interface Open {
  menuAt: { x: number; y: number; copy: CopyTarget | null } | null;
  deleting: boolean;
  picking: boolean;
  receipts: boolean;
}
const noneOpen: Open = { menuAt: null, deleting: false, picking: false, receipts: false };

// One message of a timeline or thread: its body, meta line, reactions and action menu.
function MessageBubbleView(props: MessageBubbleProps) {
  const { message, meId, chat, nameOf } = props;
  const text = useText();
  const lang = useLanguage();
  const shown = useShownText();
  const [open, setOpen] = useState(noneOpen);
  const { menuAt, deleting, picking, receipts } = open;
  const setMenuAt = (at: Open["menuAt"]) => setOpen((now) => ({ ...now, menuAt: at }));
  const setPicking = (on: boolean) => setOpen((now) => ({ ...now, picking: on }));

  if (message.kind === "system") {
    const view = systemView(message, {
      meId,
      nameOf,
      joinNames: (names) => formatNameList(lang, names),
      render: shown,
      formatWhen: (when) => formatDateTime(lang, when),
    });
    if (view.kind === "call") return <>{props.renderCall?.(message, view.event) ?? null}</>;
    return <SystemLine message={message} meId={meId} nameOf={nameOf} />;
  }

  const own = message.sender_id === meId;
  const deleted = Boolean(message.deleted_at);
  const canReact = props.abilities?.canReact ?? abilitiesFor(chat.moderation, Date.now()).canReact;
  const view = bodyView(message, Boolean(chat.unacceptedRequest));
  const tick = messageTick(message, meId, chat.kind === "saved", Boolean(props.read));
  const created = readTime(message.created_at);
  const forwarded = message.forwarded_from as { sender_id?: string } | null | undefined;
  const quote = replyQuote(message, props.replied ?? null, durationText);
  const thread = repliesOf(message);

  const openMenu = (event: MouseEvent | KeyboardEvent, x: number, y: number) => {
    if (deleted) return;
    event.preventDefault();
    setMenuAt({ x, y, copy: copyTargetAt(event.target) });
  };
  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (event.target !== event.currentTarget) return;
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey;
    // The Latin letter of the physical key on layouts without Latin letters.
    const letter = shortcutKey(event);
    if (event.key === "Escape") {
      event.preventDefault();
      focusComposer(message.conversation_id);
    } else if (event.ctrlKey && !event.altKey && !event.shiftKey && letter === "c") {
      const selected = document.getSelection()?.toString() ?? "";
      if (selected === "" && typeof message.body === "string" && !deleted) {
        event.preventDefault();
        void navigator.clipboard?.writeText(message.body).catch(() => undefined);
      }
    } else if (event.key === "Enter") {
      const box = event.currentTarget.getBoundingClientRect();
      openMenu(event, box.left, box.bottom);
    } else if (plain && letter === "r" && !props.inThreadPanel && !deleted) {
      event.preventDefault();
      (props.onReply ?? replyInComposer)(message, null);
    } else if (plain && letter === "e" && own && message.kind === "text" && !props.inThreadPanel) {
      const until = typeof message.editable_until === "string" ? Date.parse(message.editable_until) : NaN;
      if (until > Date.now()) {
        event.preventDefault();
        (props.onEdit ?? editInComposer)(message);
      }
    } else if (plain && letter === "t" && !props.inThreadPanel && !deleted) {
      event.preventDefault();
      props.onOpenThread?.(message);
    }
  };

  const frame =
    view.kind === "media"
      ? mediaFrame(message, {
          caption: view.caption !== null,
          decorated:
            Boolean(props.showSender) ||
            Boolean(forwarded) ||
            typeof message.reply_to_id === "string" ||
            (Boolean(message.thread_root_id) && !props.inThreadPanel) ||
            messageReactions(message).length > 0,
        })
      : "framed";
  const frameClass = frame === "bare" ? " bubble-media bubble-bare" : frame === "tight" ? " bubble-media" : "";
  return (
    <div className={own ? "bubble-column bubble-own" : "bubble-column"}>
      <article
        className={(deleted ? "bubble bubble-deleted" : "bubble") + frameClass}
        tabIndex={0}
        data-message-id={message.id}
        onContextMenu={(event) => openMenu(event, event.clientX, event.clientY)}
        onKeyDown={onKeyDown}
      >
        {props.showSender && (
          <p className="bubble-sender">
            <bdi>{nameOf(message.sender_id)}</bdi>
          </p>
        )}
        {Boolean(message.thread_root_id) && !props.inThreadPanel && !deleted && (
          <button type="button" className="bubble-thread-line" onClick={() => props.onOpenThread?.(message)}>
            <span>{text("thread.repliedIn")}</span>
            {props.threadRoot && (
              <bdi className="bubble-thread-root">{shown(messagePreview(props.threadRoot, durationText))}</bdi>
            )}
          </button>
        )}
        {forwarded && (
          <p className="bubble-forward">
            {forwarded.sender_id && userIndex(chatStore.get()).has(forwarded.sender_id)
              ? text("chat.forwardedFrom", { name: nameOf(forwarded.sender_id) })
              : text("chat.forwarded")}
          </p>
        )}
        {quote && (
          <button
            type="button"
            className="bubble-quote"
            onClick={() => (quote.seq !== null ? props.onJumpToSeq?.(quote.seq) : undefined)}
          >
            <bdi className="bubble-quote-name">
              {quote.senderId !== null ? nameOf(quote.senderId) : text("chat.originalUnavailable")}
            </bdi>
            <bdi className="bubble-quote-text">{shown(quote.text)}</bdi>
          </button>
        )}
        <div className="bubble-body">
          {view.kind === "deleted" && <p className="bubble-note">{shown(view.text)}</p>}
          {view.kind === "encrypted" && <p className="bubble-note">{text("chat.encryptedUnreadable")}</p>}
          {view.kind === "poll" && (
            <PollView message={message} poll={view.poll} meId={meId} nameOf={nameOf} active={canReact} />
          )}
          {view.kind === "hidden" && (
            <>
              <p className="bubble-note">{text("requests.hiddenMedia")}</p>
              {view.caption && <FormattedText body={view.caption} myUsername={props.myUsername} meId={meId} />}
            </>
          )}
          {view.kind === "media" && <MessageAttachments message={message} />}
          {view.kind === "sticker" && <PressableSticker sticker={view.sticker} />}
          {view.kind === "media" && view.caption && (
            <FormattedText body={view.caption} myUsername={props.myUsername} meId={meId} />
          )}
          {view.kind === "text" && <FormattedText body={view.body} myUsername={props.myUsername} meId={meId} />}
          {view.kind === "text" && view.linkPreview && message.link_preview && (
            <LinkPreviewCard preview={message.link_preview} messageId={message.id} />
          )}
        </div>
        <p className="bubble-meta">
          {Boolean(message.pinned_at) && !deleted && <span className="bubble-pin">{text("chat.pinnedMark")}</span>}
          {Boolean(message.edited_at) && !deleted && <span className="bubble-edited">{text("chat.edited")}</span>}
          {created && <time dateTime={String(message.created_at)}>{formatTime(lang, created)}</time>}
          {tick && (
            <span
              className={tick === "read" ? "bubble-tick bubble-tick-read" : "bubble-tick"}
              aria-label={text(tick === "read" ? "chat.read" : "chat.sent")}
            >
              {tick === "read" ? "✓✓" : "✓"}
            </span>
          )}
        </p>
        {!deleted && (
          <button
            type="button"
            className="bubble-options"
            aria-label={text("chat.more")}
            onClick={(event) => {
              const box = event.currentTarget.getBoundingClientRect();
              openMenu(event, box.left, box.bottom);
            }}
          >
            ⋯
          </button>
        )}
      </article>
      {/* Only drawn when there is something to show: most messages have neither, and a fast scroll
          draws dozens of new ones a frame. */}
      {messageReactions(message).length > 0 && (
        <Reactions message={message} meId={meId} nameOf={nameOf} canReact={canReact} onAdd={() => setPicking(true)} />
      )}
      {picking && (
        <div className="bubble-picker">
          <EmojiPicker
            onClose={() => setPicking(false)}
            onPick={(emoji) => void chatApi.react(message.id, emoji, true).catch(showFailure)}
          />
        </div>
      )}
      {!props.inThreadPanel && thread && (
        <ThreadBar message={message} thread={thread} nameOf={nameOf} onOpen={props.onOpenThread} />
      )}
      {menuAt && (
        <MessageMenu
          {...props}
          at={menuAt}
          onClose={() => setMenuAt(null)}
          onWhoRead={() => setOpen((now) => ({ ...now, menuAt: null, receipts: true }))}
          onMoreReactions={() => setOpen((now) => ({ ...now, menuAt: null, picking: true }))}
          onDelete={() => setOpen((now) => ({ ...now, menuAt: null, deleting: true }))}
        />
      )}
      {receipts && (
        <ReceiptsPopover
          messageId={message.id}
          nameOf={nameOf}
          onClose={() => setOpen((now) => ({ ...now, receipts: false }))}
        />
      )}
      {deleting && (
        <DeleteDialog
          messages={[message]}
          meId={meId}
          chat={chat}
          onClose={() => setOpen((now) => ({ ...now, deleting: false }))}
        />
      )}
    </div>
  );
}

export const MessageBubble = memo(MessageBubbleView, sameProps);

// For a caller whose props keep their identity while they are the same (the timeline's rows): the
// plain comparison needs no view of its own in the tree, which a row mounting by the dozen a
// frame would otherwise make each time.
export const StableMessageBubble = memo(MessageBubbleView);
