// The open chat: its header, the timeline and the composer under it.

import { useCallback } from "react";
import { Composer } from "../composer";
import { BlockedLine } from "../composer/BlockedLine";
import { t, useText } from "../i18n";
import { chatName, userIndex } from "../stores/chatReads";
import type { Message } from "../stores/chatRecords";
import { chatStore } from "../stores/chatStore";
import { requestNewestFocus } from "../stores/focusRequests";
import { useStore } from "../lib/store";
import { RequestCard } from "../chat-list/RequestCard";
import { isIncomingRequest } from "../stores/chatList.rules";
import { FindBar } from "../timeline/FindBar";
import { PinnedBar } from "../timeline/PinnedBar";
import { SelectionBar } from "../timeline/SelectionBar";
import { selectionStore } from "../timeline/selection.rules";
import { Timeline } from "../timeline/Timeline";
import { ConnectionBanner } from "./ConnectionBanner";
import { NowPlayingBar } from "../widgets/voice/NowPlayingBar";
import { DropZone } from "../composer/DropZone";
import { EmptyState } from "../widgets/EmptyState";
import { GroupCallBanner } from "./CallEntry";
import { ChatHead } from "./ChatHead";
import { HeldNote } from "../encryption";
import { e2eStatusStore } from "../stores/e2eStatusStore";
import { encryptionNotHere } from "./encryptionNotHere";

export function ChatPane({ id, meId }: { id: string; meId: string }) {
  const text = useText();
  const summary = useStore(chatStore, (s) => s.conversations.get(id));
  const me = useStore(chatStore, (s) => s.details.get(id)?.members.find((m) => m.user.id === meId));
  const selecting = useStore(selectionStore, (s) => s.chatId === id && s.ids.size > 0);
  const details = useStore(chatStore, (s) => s.details.get(id));
  const members = details?.members;
  const offline = useStore(chatStore, (s) => s.status === "offline");
  const blocked = useStore(chatStore, (s) => {
    const other = s.conversations.get(id)?.other_user?.id;
    return (
      s.conversations.get(id)?.kind === "dm" &&
      other !== undefined &&
      Boolean(s.blocks?.some((b) => b.user.id === other))
    );
  });
  const notHere = useStore(e2eStatusStore, (s) =>
    summary ? encryptionNotHere(summary, s.status, s.required, s.lost) : null,
  );
  const nameOf = useCallback((userId: string) => {
    const state = chatStore.get();
    return userIndex(state).get(userId)?.display_name ?? t("chat.unknownPerson");
  }, []);
  const lastOwnMessage = useCallback((): Message | null => {
    const messages = chatStore.get().timelines.get(id)?.messages ?? [];
    for (let i = messages.length - 1; i >= 0; i -= 1) {
      const m = messages[i];
      if (m.sender_id === meId && m.kind === "text" && !m.deleted_at) return m;
    }
    return null;
  }, [id, meId]);
  if (!summary) return <EmptyState title={text("chat.loadingHistory")} />;
  return (
    <section className="chat-pane" aria-labelledby="chat-title">
      {selecting ? <SelectionBar chat={summary} meId={meId} /> : <ChatHead chat={summary} meId={meId} />}
      <ConnectionBanner />
      <GroupCallBanner chat={summary} title={chatName(summary, text)} />
      <NowPlayingBar chatId={id} />
      <PinnedBar chatId={id} canPin={!summary.moderation || me?.role === "owner" || Boolean(me?.admin)} />
      <FindBar chatId={id} />
      {isIncomingRequest(summary, meId) && <RequestCard chat={summary} />}
      <HeldNote chat={summary} name={summary.other_user?.display_name ?? chatName(summary, text)} />
      <div className="chat-body">
        <Timeline key={id} chatId={id} meId={meId} />
        <DropZone chatId={id} meId={meId} />
      </div>
      {blocked && summary.other_user ? (
        <BlockedLine person={summary.other_user} />
      ) : notHere ? (
        <p className="e2e-not-here" role="status">
          {text(notHere)}
        </p>
      ) : (
        <Composer
          key={id}
          chat={summary}
          meId={meId}
          canModerate={me?.role === "owner" || Boolean(me?.admin)}
          members={members?.map((m) => m.user)}
          nameOf={nameOf}
          lastOwnMessage={lastOwnMessage}
          onFocusTimeline={() => requestNewestFocus(id)}
          offline={offline}
        />
      )}
    </section>
  );
}
