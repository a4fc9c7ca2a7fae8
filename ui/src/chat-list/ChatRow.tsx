// One row of the chat list: avatar, title line with time and marks, second line with its badge.

import { memo } from "react";
import { formatDuration, formatListTime, readTime, useLanguage, useRichText, useText } from "../i18n";
import { messagePreview } from "../widgets/bubble/bubble.rules";
import { keepMarksOnLine } from "../lib/marksOnLine";
import { Avatar } from "../widgets/Avatar";
import { photoUrl } from "../commands";
import type { ConversationSummary, RowMessage } from "../stores/chatRecords";
import { chatPhotoId } from "../stores/chatAvatar";
import { chatName } from "../stores/chatReads";
import { useLocalDraftText } from "../stores/composerStore";
import { fileDropStore } from "../stores/fileDropStore";
import { useStore } from "../lib/store";
import { firstLine, isGroupLike, isMuted, isUnread } from "../stores/chatList.rules";
import { typingLine, type TypingPerson } from "./typingLine";
import { badgeText } from "../widgets/badgeText";
import { Badge } from "../widgets/Badge";

export interface RowPeople {
  typing: readonly TypingPerson[];
  senderName: string | null; // first word of the last message's sender in group-like chats
}

type Text = ReturnType<typeof useText>;

// The one-line preview of the bubble's rules: a file's name, a photo, a voice note's length…
function preview(message: RowMessage, text: Text): string {
  const shown = messagePreview(message, (ms) => formatDuration(ms / 1000));
  return "plain" in shown ? shown.plain : text(shown.key, shown.params);
}

// The second line: a sentence of the page (someone typing, no messages yet), or a person's text
// under the page's own words before it ("Draft", "You", a sender's name).
type SecondLine =
  | { kind: "sentence"; typing?: boolean; text: string }
  | { kind: "text"; draft?: boolean; prefix: Prefix | null; body: string };
type Prefix = { key: "chat.draftPrefix" } | { key: "chat.youPrefix" } | { key: "chat.senderPrefix"; name: string };

function secondLine(
  chat: ConversationSummary,
  people: RowPeople,
  localDraft: string,
  isOpen: boolean,
  myId: string,
  text: Text,
): SecondLine {
  const typing = typingLine(people.typing, isGroupLike(chat), text);
  if (typing !== null) return { kind: "sentence", typing: true, text: typing };
  // The draft left in this page's composer first; the server's only where it may keep one.
  const draft = localDraft.trim() !== "" ? localDraft : chat.encrypted ? null : chat.draft?.text;
  if (!isOpen && draft)
    return { kind: "text", draft: true, prefix: { key: "chat.draftPrefix" }, body: firstLine(draft) };
  const last = chat.last_message;
  if (!last) return { kind: "sentence", text: text("chat.noMessages") };
  if (last.deleted_at) return { kind: "sentence", text: "" };
  const body = preview(last, text);
  if (last.kind === "system") return { kind: "text", prefix: null, body };
  if (last.sender_id === myId) return { kind: "text", prefix: { key: "chat.youPrefix" }, body };
  if (people.senderName) return { kind: "text", prefix: { key: "chat.senderPrefix", name: people.senderName }, body };
  return { kind: "text", prefix: null, body };
}

// A person's text keeps its own direction in its own box, so that a preview in the other script
// than the page's is cut at its own end and its punctuation stays on its side; the page's words
// before it, and a sender's name among them, follow the page.
function PreviewLine({ line }: { line: Extract<SecondLine, { kind: "text" }> }) {
  const text = useText();
  const rich = useRichText();
  const body = <bdi className="chat-row-body">{keepMarksOnLine(line.body)}</bdi>;
  const { prefix } = line;
  return (
    <span className="chat-row-line chat-row-preview" data-draft={line.draft ? "" : undefined}>
      {prefix === null
        ? body
        : rich(prefix.key, {
            text: body,
            label: <span>{text("chat.draft")}</span>,
            name: <bdi>{prefix.key === "chat.senderPrefix" ? prefix.name : ""}</bdi>,
          })}
    </span>
  );
}

interface ChatRowProps {
  chat: ConversationSummary;
  people: RowPeople;
  myId: string;
  isOpen: boolean;
  pinnedHere: boolean;
  online: boolean; // a direct chat whose other person is online
  now: number;
  onOpen: (id: string) => void;
  onMenu: (id: string) => void;
}

// The list builds each row's people anew on every render: a row is drawn again only when what
// they say changed, so that opening a chat draws the two rows whose state changed, not all.
function samePeople(a: RowPeople, b: RowPeople): boolean {
  return (
    a.senderName === b.senderName &&
    a.typing.length === b.typing.length &&
    a.typing.every((person, i) => person.name === b.typing[i].name && person.action === b.typing[i].action)
  );
}

function sameRow(a: ChatRowProps, b: ChatRowProps): boolean {
  return (
    a.chat === b.chat &&
    a.myId === b.myId &&
    a.isOpen === b.isOpen &&
    a.pinnedHere === b.pinnedHere &&
    a.online === b.online &&
    a.now === b.now &&
    a.onOpen === b.onOpen &&
    a.onMenu === b.onMenu &&
    samePeople(a.people, b.people)
  );
}

export const ChatRow = memo(function ChatRow(props: ChatRowProps) {
  const text = useText();
  const lang = useLanguage();
  const { chat, now } = props;
  const name = chatName(chat, text);
  const muted = isMuted(chat, now);
  const at = readTime(chat.last_message_at);
  const localDraft = useLocalDraftText(chat.id);
  const dropHere = useStore(fileDropStore, (state) => state.row === chat.id);
  const second = secondLine(chat, props.people, localDraft, props.isOpen, props.myId, text);
  const unread = chat.unread_count > 0;
  return (
    <button
      type="button"
      className="chat-row"
      data-chat={chat.id}
      aria-current={props.isOpen ? "true" : undefined}
      data-drop={dropHere ? "" : undefined}
      onClick={() => props.onOpen(chat.id)}
      onContextMenu={(event) => {
        event.preventDefault();
        props.onMenu(chat.id);
      }}
      onKeyDown={(event) => {
        if (event.key === "ContextMenu" || (event.key === "F10" && event.shiftKey)) {
          event.preventDefault();
          props.onMenu(chat.id);
        }
      }}
    >
      <Avatar id={chat.id} name={name} photoUrl={photoUrl(chatPhotoId(chat))} online={props.online} />
      <span className="chat-row-text">
        <span className="chat-row-top">
          <bdi className="chat-row-name">{name}</bdi>
          {/* The avatar is hidden from assistive technology; its dot is told in words here. */}
          {props.online && <span className="visually-hidden">{text("chat.online")}</span>}
          {chat.kind === "dm" && chat.other_user?.custom_status?.emoji && (
            <span className="chat-row-status">{chat.other_user.custom_status.emoji}</span>
          )}
          {muted && <span className="chat-row-mark">{text("mute.icon")}</span>}
          {at && !Number.isNaN(at.getTime()) && (
            <span className="chat-row-time">{formatListTime(lang, at, new Date(now), text("chat.yesterday"))}</span>
          )}
        </span>
        <span className="chat-row-bottom">
          {second.kind === "text" ? (
            <PreviewLine line={second} />
          ) : (
            <bdi className="chat-row-line" data-typing={second.typing ? "" : undefined}>
              {second.text}
            </bdi>
          )}
          {unread ? (
            <Badge dim={muted} label={text("chat.unread", { n: chat.unread_count })}>
              {badgeText(chat.unread_count)}
            </Badge>
          ) : isUnread(chat) ? (
            <span className="chat-row-dot" aria-label={text("org.markedUnread")} />
          ) : props.pinnedHere ? (
            <span className="chat-row-mark">{text("org.pinnedMark")}</span>
          ) : null}
        </span>
      </span>
    </button>
  );
}, sameRow);
