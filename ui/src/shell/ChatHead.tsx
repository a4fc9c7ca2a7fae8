// The open chat's header: avatar, title with the other person's status emoji, the line under
// it, and the info button. It follows presence, typing and the clock itself, so their changes
// redraw the header alone and not the pane below it.

import { IconButton } from "../widgets/IconButton";
import { useEffect, useState } from "react";
import type { Uuid } from "../commands";
import { useLanguage, useRichText, useText } from "../i18n";
import { useStore } from "../lib/store";
import { localTimeZone } from "../lib/zonedTime";
import { photoUrl } from "../commands";
import { chatPeerOnline, chatPhotoId } from "../stores/chatAvatar";
import { chatName, typingNames, userIndex } from "../stores/chatReads";
import type { ConversationSummary } from "../stores/chatRecords";
import type { IdMap, TypingMark } from "../stores/chatState";
import { chatStore } from "../stores/chatStore";
import { useNow } from "../stores/nowClock";
import { shellStore, toggleInfo } from "../stores/shellStore";
import { Avatar } from "../widgets/Avatar";
import { Icon } from "../widgets/icons";
import { isGroupLike } from "../stores/chatList.rules";
import { CallButtons } from "./CallEntry";
import { chatHeadWords, type HeadLine } from "./chatHead.rules";

// The shared clock's time, moved on as the next typing mark runs out, so "typing…" goes when it
// lapses rather than at the clock's next tick.
function useNowPastTyping(marks: IdMap<TypingMark> | undefined): number {
  const ticked = useNow();
  const [woke, setWoke] = useState(0);
  const now = Math.max(ticked, woke);
  let lapse = Infinity;
  for (const mark of marks?.values() ?? []) if (mark.until > now) lapse = Math.min(lapse, mark.until);
  useEffect(() => {
    if (lapse === Infinity) return;
    const timer = setTimeout(() => setWoke(Date.now()), lapse - Date.now());
    return () => clearTimeout(timer);
  }, [lapse]);
  return now;
}

function Line({ line }: { line: HeadLine }) {
  switch (line.kind) {
    case "online":
      return (
        <span>
          <span className="presence-dot" aria-hidden="true" />
          {line.text}
        </span>
      );
    case "username":
      return <span className="ltr">{line.text}</span>;
    case "topic":
      return <bdi>{line.text}</bdi>;
    default:
      return <span data-typing={line.kind === "typing" ? "" : undefined}>{line.text}</span>;
  }
}

export function ChatHead({ chat, meId }: { chat: ConversationSummary; meId: Uuid }) {
  const text = useText();
  const rich = useRichText();
  const lang = useLanguage();
  const info = useStore(shellStore, (s) => s.info);
  const details = useStore(chatStore, (s) => s.details.get(chat.id));
  const typingMarks = useStore(chatStore, (s) => s.typing);
  const users = useStore(chatStore, userIndex);
  const online = useStore(chatStore, (s) => chatPeerOnline(chat, s.online));
  const other = chat.kind === "dm" ? (chat.other_user?.id ?? null) : null;
  const seenAt = useStore(chatStore, (s) => (other === null ? undefined : s.lastSeenAt.get(other)));
  const seenBucket = useStore(chatStore, (s) => (other === null ? undefined : s.lastSeen.get(other)));
  const now = useNowPastTyping(typingMarks.get(chat.id));

  const typing = typingNames({ typing: typingMarks }, users, chat.id, meId, now);
  const facts = { chat, details, typing, online, presence: { at: seenAt, bucket: seenBucket } };
  const head = chatHeadWords(facts, lang, { now, timeZone: localTimeZone() }, text);
  const name = chatName(chat, text);
  const infoLabel = text(isGroupLike(chat) ? "info.titleGroup" : "info.titleDm");
  const line = head.line && <Line line={head.line} />;
  const status = head.status && <bdi>{head.status}</bdi>;
  return (
    <header className="chat-head">
      <Avatar id={chat.id} name={name} photoUrl={photoUrl(chatPhotoId(chat))} />
      <button type="button" className="chat-head-title" onClick={toggleInfo}>
        <span className="chat-head-name">
          <bdi id="chat-title">{name}</bdi>
          {head.emoji && <span className="chat-head-emoji">{head.emoji}</span>}
        </span>
        {(status || line) && (
          <span className="chat-head-sub">
            {status && line ? rich("chat.statusThenLine", { status, line }) : (status ?? line)}
          </span>
        )}
      </button>
      <CallButtons chat={chat} title={name} />
      <IconButton label={infoLabel} aria-pressed={info} onClick={toggleInfo}>
        <Icon name="info" />
      </IconButton>
    </header>
  );
}
