// The open thread beside its chat: the root message, its replies with the buttons that load
// more of them, the reply box, and the menu that follows or closes the thread.

import { IconButton } from "../widgets/IconButton";
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { chatApi } from "../commands";
import { showFailure } from "../stores/toastStore";
import { t, useText } from "../i18n";
import { MessageBubble, PendingBubble } from "../widgets/bubble";
import { useStore } from "../lib/store";
import { chatName, userIndex } from "../stores/chatReads";
import { chatStore } from "../stores/chatStore";
import { closeThread, threadFocused, threadStore } from "../stores/threadStore";
import type { OpenThread } from "../stores/threadState";
import { PersonAvatar } from "../widgets/PersonAvatar";
import { Icon } from "../widgets/icons";
import { showToast } from "../stores/toastStore";
import {
  pendingReplies,
  replyRows,
  threadEndSlackPx,
  threadFlashMs,
  threadSeqToRead,
  threadWidth,
} from "./threadPanel.rules";
import { ThreadReplyBox } from "./ThreadReplyBox";
import { useThreadWidth } from "./useThreadWidth";
import "./threads.css";

const noRestriction = { restrictionText: null, slowModeSeconds: 0 };

function ThreadMenu({ open, onDone }: { open: OpenThread; onDone: () => void }) {
  const text = useText();
  const follow = async () => {
    onDone();
    const following = !open.following;
    try {
      await chatApi.followThread(open.conversationId, open.rootId, following);
      showToast("ok", text(following ? "thread.followed" : "thread.unfollowed"));
    } catch (caught) {
      showFailure(caught);
    }
  };
  return (
    <div
      className="row-menu"
      role="menu"
      onKeyDown={(event) => {
        if (event.key === "Escape") onDone();
      }}
    >
      <button type="button" role="menuitem" onClick={() => void follow()}>
        {text(open.following ? "thread.unfollow" : "thread.follow")}
      </button>
      <button
        type="button"
        role="menuitem"
        onClick={() => {
          onDone();
          void closeThread();
        }}
      >
        {text("thread.close")}
      </button>
    </div>
  );
}

export function ThreadPanel({ meId }: { meId: string }) {
  const text = useText();
  const open = useStore(threadStore, (s) => s.open);
  const chat = useStore(chatStore, (s) => (open ? s.conversations.get(open.conversationId) : undefined));
  const outbox = useStore(chatStore, (s) => (open ? s.pending.get(open.conversationId) : undefined));
  const { width, grip } = useThreadWidth();
  const [menuOpen, setMenuOpen] = useState(false);
  const [loading, setLoading] = useState(false);
  const body = useRef<HTMLDivElement>(null);
  const atEnd = useRef(true);

  const nameOf = useCallback(
    (userId: string) => userIndex(chatStore.get()).get(userId)?.display_name ?? t("chat.unknownPerson"),
    [],
  );

  const rows = open ? replyRows(open.replies, meId) : [];
  const waiting = open && !open.hasMoreAfter ? pendingReplies(outbox, open.rootId, open.replies) : [];

  const tryRead = useCallback(() => {
    const held = threadStore.get().open;
    if (!held) return;
    const last = replyRows(held.replies, meId).at(-1)?.message.seq ?? null;
    const seq = threadSeqToRead({
      atEnd: atEnd.current,
      visible: document.visibilityState === "visible",
      focused: document.hasFocus(),
      hasMoreAfter: held.hasMoreAfter,
      lastReplySeq: last,
      lastReadSeq: held.lastReadSeq,
    });
    // A failed read is quiet: the next render or focus tries again.
    if (seq !== null) void chatApi.readThread(held.rootId, seq).catch(() => undefined);
  }, [meId]);

  // Keep to the end while the person is there; a reply to show is centred and flashed once.
  useLayoutEffect(() => {
    const box = body.current;
    if (!box || !open) return;
    if (open.focusSeq !== null) {
      const target = box.querySelector<HTMLElement>(`.thread-reply-item[data-seq="${open.focusSeq}"]`);
      if (target) {
        target.scrollIntoView({ block: "center" });
        target.dataset.flash = "";
        setTimeout(() => delete target.dataset.flash, threadFlashMs);
        threadFocused();
      }
    } else if (atEnd.current) {
      box.scrollTop = box.scrollHeight;
    }
  });

  useEffect(() => tryRead());
  useEffect(() => {
    window.addEventListener("focus", tryRead);
    return () => window.removeEventListener("focus", tryRead);
  }, [tryRead]);

  // Escape closes the thread from inside the panel or from the page body, but not over a
  // dialog or a menu (looked at before their own handlers close them).
  useEffect(() => {
    let popupAtKeyDown = false;
    const remember = (event: KeyboardEvent) => {
      popupAtKeyDown = event.key === "Escape" && document.querySelector('[role="dialog"], [role="menu"]') !== null;
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || event.defaultPrevented || event.isComposing || popupAtKeyDown) return;
      const focus = document.activeElement;
      const inPanel = focus instanceof Element && focus.closest(".thread-panel") !== null;
      if (!inPanel && focus !== document.body && focus !== null) return;
      void closeThread();
    };
    window.addEventListener("keydown", remember, { capture: true });
    document.addEventListener("keydown", onKey);
    return () => {
      window.removeEventListener("keydown", remember, { capture: true });
      document.removeEventListener("keydown", onKey);
    };
  }, []);

  if (!open) return null;

  const load = async (older: boolean) => {
    setLoading(true);
    try {
      await chatApi.loadThread(open.rootId, older);
    } catch (caught) {
      showFailure(caught);
    } finally {
      setLoading(false);
    }
  };

  const onScroll = () => {
    const box = body.current;
    if (!box) return;
    atEnd.current = box.scrollHeight - box.scrollTop - box.clientHeight <= threadEndSlackPx;
    tryRead();
  };

  const count = open.root?.thread as { reply_count?: number } | null | undefined;
  const replyCount = count?.reply_count ?? rows.length;
  const chatKind = chat
    ? { kind: chat.kind, encrypted: chat.encrypted === true }
    : { kind: "group" as const, encrypted: false };

  return (
    <div className="thread-slot" style={{ "--thread-width": `${width}px` } as React.CSSProperties}>
      <div className="thread-scrim" aria-hidden="true" onClick={() => void closeThread()} />
      <aside className="side-panel thread-panel" aria-labelledby="thread-title">
        <div
          className="thread-grip"
          role="separator"
          aria-orientation="vertical"
          aria-label={text("thread.resize")}
          aria-valuemin={threadWidth.min}
          aria-valuemax={threadWidth.max}
          aria-valuenow={width}
          tabIndex={0}
          {...grip}
        />
        <header className="side-panel-head">
          <h2 id="thread-title">
            {text("thread.title")}
            {chat && <bdi className="thread-chat">{chatName(chat, text)}</bdi>}
          </h2>
          <IconButton
            label={text("thread.more")}
            aria-haspopup="menu"
            expanded={menuOpen}
            onClick={() => setMenuOpen(!menuOpen)}
          >
            <Icon name="more" />
          </IconButton>
          <IconButton label={text("thread.close")} onClick={() => void closeThread()}>
            <Icon name="close" />
          </IconButton>
          {menuOpen && <ThreadMenu open={open} onDone={() => setMenuOpen(false)} />}
        </header>
        <div className="thread-body" ref={body} onScroll={onScroll}>
          {open.root === null ? (
            <p className="thread-loading">{text("thread.loading")}</p>
          ) : (
            <>
              <div className="thread-root">
                <MessageBubble
                  message={open.root}
                  meId={meId}
                  chat={chatKind}
                  nameOf={nameOf}
                  showSender={open.root.sender_id !== meId}
                  inThreadPanel
                />
              </div>
              <div className="thread-divider" role="separator">
                <span>
                  {replyCount === 0
                    ? text("thread.noReplies")
                    : replyCount === 1
                      ? text("thread.countOne")
                      : text("thread.count", { n: replyCount })}
                </span>
              </div>
              {open.hasMoreBefore && (
                <button
                  type="button"
                  className="link-button thread-more"
                  disabled={loading}
                  onClick={() => void load(true)}
                >
                  {text("thread.earlier")}
                </button>
              )}
              {rows.map((row) => (
                <div
                  key={row.message.id}
                  className={row.message.sender_id === meId ? "thread-reply-item tl-own" : "thread-reply-item"}
                  data-seq={row.message.seq}
                  data-id={row.message.id}
                >
                  {row.message.sender_id !== meId &&
                    (row.showAvatar ? (
                      <PersonAvatar id={row.message.sender_id} name={nameOf(row.message.sender_id)} size="sm" />
                    ) : (
                      <span className="tl-avatar-space" />
                    ))}
                  <MessageBubble
                    message={row.message}
                    meId={meId}
                    chat={chatKind}
                    nameOf={nameOf}
                    showSender={row.showName}
                    inThreadPanel
                  />
                </div>
              ))}
              {open.hasMoreAfter && (
                <button
                  type="button"
                  className="link-button thread-more"
                  disabled={loading}
                  onClick={() => void load(false)}
                >
                  {text("thread.newer")}
                </button>
              )}
              {waiting.map((entry) => (
                <div key={entry.client_msg_id} className="thread-reply-item tl-own tl-pending">
                  <PendingBubble entry={entry} chat={noRestriction} />
                </div>
              ))}
            </>
          )}
        </div>
        {chat && open.root !== null && (
          <ThreadReplyBox key={open.rootId} chat={chat} rootId={open.rootId} draft={open.draft} />
        )}
      </aside>
    </div>
  );
}
