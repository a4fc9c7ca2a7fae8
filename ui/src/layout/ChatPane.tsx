// The open chat: its header with the info toggle, then the places the timeline and the
// composer take once they are built.

import { useText } from "../i18n";
import { Icon } from "../look/icons";
import { chatName } from "../stores/chatReads";
import { chatStore } from "../stores/chatStore";
import { useStore } from "../stores/store";
import { Avatar } from "./Avatar";
import { ConnectionBanner } from "./ConnectionBanner";
import { EmptyState } from "./EmptyState";
import { shellStore, toggleInfo } from "./shellStore";

const groupLike = new Set(["group", "channel", "other"]);

export function ChatPane({ id }: { id: string }) {
  const text = useText();
  const summary = useStore(chatStore, (s) => s.conversations.get(id));
  const info = useStore(shellStore, (s) => s.info);
  if (!summary) return <EmptyState title={text("chat.loadingHistory")} />;
  const name = chatName(summary, text);
  const group = groupLike.has(summary.kind);
  const subtitle =
    summary.kind === "saved"
      ? text("chat.savedHint")
      : group
        ? text("chat.members", { n: summary.member_count })
        : summary.other_user?.username ?? "";
  const infoLabel = text(group ? "info.titleGroup" : "info.titleDm");
  return (
    <section className="chat-pane" aria-labelledby="chat-title">
      <header className="chat-head">
        <Avatar id={summary.id} name={name} />
        <button type="button" className="chat-head-title" onClick={toggleInfo}>
          <bdi id="chat-title">{name}</bdi>
          {subtitle && <span className={summary.kind === "dm" ? "chat-head-sub ltr" : "chat-head-sub"}>{subtitle}</span>}
        </button>
        <button type="button" className="icon-button" aria-pressed={info} aria-label={infoLabel} title={infoLabel} onClick={toggleInfo}>
          <Icon name="info" />
        </button>
      </header>
      <ConnectionBanner />
      {/* The timeline and the composer take this place. */}
      <div className="chat-body" />
    </section>
  );
}
