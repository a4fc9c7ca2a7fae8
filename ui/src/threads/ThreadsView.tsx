// Every thread the person follows, in the chat pane's place: a card a thread, newest first,
// with "Show more" for the next page. Pressing a card opens its chat and then the thread.

import { IconButton } from "../widgets/IconButton";
import { useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { chatApi } from "../commands";
import { formatDuration, formatListTime, useLanguage, useText } from "../i18n";
import { messagePreview } from "../widgets/bubble";
import { useShownText } from "../widgets/bubble/useShownText";
import { useStore } from "../lib/store";
import { useRowMovement } from "../lib/useRowMovement";
import { chatName } from "../stores/chatReads";
import type { Message } from "../stores/chatRecords";
import { chatStore } from "../stores/chatStore";
import { showChatThread } from "../stores/shellStore";
import { setThreadsView, threadStore } from "../stores/threadStore";
import { Icon } from "../widgets/icons";
import { useSenderNames } from "../stores/useSenderNames";
import { appendThreadPage, readThreadPage, threadTime, type ThreadItem } from "./threadList";
import { Badge } from "../widgets/Badge";
import "./threads.css";

const recountDelayMs = 300;
const noItems: ThreadItem[] = [];

type Load =
  { status: "loading" } | { status: "failed" } | { status: "ready"; items: ThreadItem[]; next: string | null };

export function ThreadsView({ meId }: { meId: string }) {
  const text = useText();
  const lang = useLanguage();
  const shown = useShownText();
  const unreadThreads = useStore(threadStore, (s) => s.unreadThreads);
  const conversations = useStore(chatStore, (s) => s.conversations);
  const details = useStore(chatStore, (s) => s.details);
  const nameOf = useSenderNames(meId);
  const [load, setLoad] = useState<Load>({ status: "loading" });
  const [more, setMore] = useState(false);
  const asked = useRef(0);
  const first = useRef(true);

  const loadFirst = useCallback(() => {
    const n = ++asked.current;
    chatApi
      .threads()
      .then((answer) => {
        if (n !== asked.current) return;
        const page = readThreadPage(answer);
        setLoad({ status: "ready", items: page.items, next: page.nextCursor });
        threadStore.set({ unreadThreads: page.unreadThreads, anyFollowed: page.items.length > 0 });
      })
      .catch(() => n === asked.current && setLoad({ status: "failed" }));
  }, []);

  // On entry, then a short while after each later change of the unread count.
  useEffect(() => {
    if (first.current) {
      first.current = false;
      loadFirst();
      return;
    }
    const timer = setTimeout(loadFirst, recountDelayMs);
    return () => clearTimeout(timer);
  }, [unreadThreads, loadFirst]);

  // Chats of the cards whose details the page has not loaded yet.
  const items = load.status === "ready" ? load.items : noItems;
  // A thread with a new reply comes to the top: its card glides there.
  const cards = useRef<HTMLUListElement>(null);
  const order = useMemo(() => items.map((item) => item.root.id), [items]);
  useRowMovement(cards, order, "data-thread");
  useEffect(() => {
    const missing = [...new Set(items.map((item) => item.root.conversation_id))].filter((id) => !details.has(id));
    if (missing.length > 0) void chatApi.loadDetails(missing).catch(() => undefined);
  }, [items, details]);

  const showMore = () => {
    if (load.status !== "ready" || load.next === null || more) return;
    const n = asked.current;
    setMore(true);
    chatApi
      .threads({ cursor: load.next })
      .then((answer) => {
        if (n !== asked.current) return;
        const page = readThreadPage(answer);
        setLoad({ status: "ready", items: appendThreadPage(load.items, page.items), next: page.nextCursor });
      })
      .catch(() => undefined)
      .finally(() => setMore(false));
  };

  const preview = (message: Message) => shown(messagePreview(message, (ms) => formatDuration(ms / 1000)));
  const sender = (message: Message) => (message.sender_id === meId ? text("search.you") : nameOf(message.sender_id));

  const onCardKey = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (!event.altKey || (event.key !== "ArrowDown" && event.key !== "ArrowUp")) return;
    const cards = [...document.querySelectorAll<HTMLElement>(".threads-card")];
    const next = cards[cards.indexOf(event.currentTarget) + (event.key === "ArrowDown" ? 1 : -1)];
    event.preventDefault();
    next?.focus();
  };

  const card = (item: ThreadItem) => {
    const summary = conversations.get(item.root.conversation_id);
    const at = threadTime(item);
    const count = (item.root.thread as { reply_count?: number } | null)?.reply_count ?? 0;
    return (
      <li key={item.root.id} data-thread={item.root.id}>
        <button
          type="button"
          className="threads-card"
          onKeyDown={onCardKey}
          onClick={() => void showChatThread(item.root.conversation_id, item.root.id)}
        >
          <span className="threads-card-head">
            <bdi className="threads-chat">{summary ? chatName(summary, text) : ""}</bdi>
            {at && (
              <span className="threads-time">
                {formatListTime(lang, new Date(at), new Date(), text("chat.yesterday"))}
              </span>
            )}
            {item.unread > 0 && <Badge>{text("threads.unread", { n: item.unread })}</Badge>}
          </span>
          <span className="threads-line threads-root">
            <bdi className="threads-sender">{sender(item.root)}</bdi> <bdi>{preview(item.root)}</bdi>
          </span>
          {[...item.lastReplies].reverse().map((reply) => (
            <span key={reply.id} className="threads-line">
              <bdi className="threads-sender">{sender(reply)}</bdi> <bdi>{preview(reply)}</bdi>
            </span>
          ))}
          <span className="threads-count">
            {count === 1 ? text("thread.countOne") : text("thread.count", { n: count })}
          </span>
        </button>
      </li>
    );
  };

  return (
    <section className="area threads-view" aria-labelledby="threads-title">
      <header className="area-head">
        <IconButton label={text("org.back")} onClick={() => setThreadsView(false)}>
          <Icon name="back" />
        </IconButton>
        <h2 id="threads-title">{text("threads.title")}</h2>
      </header>
      <div className="threads-list">
        {load.status === "loading" && <p className="thread-loading">{text("thread.loading")}</p>}
        {load.status === "failed" && (
          <p className="thread-loading" role="alert">
            {text("threads.failed")}{" "}
            <button type="button" className="link-button" onClick={loadFirst}>
              {text("chat.retry")}
            </button>
          </p>
        )}
        {load.status === "ready" && items.length === 0 && (
          <div className="search-start">
            <h3>{text("threads.empty")}</h3>
            <p>{text("threads.emptyBody")}</p>
          </div>
        )}
        {items.length > 0 && (
          <ul className="threads-cards" ref={cards}>
            {items.map(card)}
          </ul>
        )}
        {load.status === "ready" && load.next !== null && (
          <button type="button" className="link-button thread-more" disabled={more} onClick={showMore}>
            {text("threads.loadMore")}
          </button>
        )}
      </div>
    </section>
  );
}
