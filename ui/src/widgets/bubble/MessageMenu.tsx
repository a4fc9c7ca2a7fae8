import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { chatApi } from "../../commands";
import { showFailure } from "../../stores/toastStore";
import { formatTime, readTime, useLanguage, useText } from "../../i18n";
import type { Message } from "../../stores/chatRecords";
import { chatStore } from "../../stores/chatStore";
import { editInComposer, replyInComposer } from "./toComposer";
import type { MessageBubbleProps } from "./messageBubbleProps";
import { abilitiesFor, menuEntries, quickReactions, type MenuAbilities as Abilities } from "./menu.rules";
import { menuPlace } from "./menuPlace";
import "./bubble.css";

export type MenuAbilities = Abilities;

export interface CopyTarget {
  entry: "link" | "address" | "number" | "this";
  value: string;
}

const copyKeys = {
  link: "contact.copyLink",
  address: "contact.copyAddress",
  number: "contact.copyNumber",
  this: "contact.copyThis",
} as const;

// The link, address, phone or number under the pointer, as the formatted text marks them.
export function copyTargetAt(target: EventTarget | null): CopyTarget | null {
  const marked = target instanceof Element ? target.closest<HTMLElement>("[data-copy-value]") : null;
  const entry = marked?.dataset.copyEntry;
  const value = marked?.dataset.copyValue;
  return marked && value && entry && entry in copyKeys ? { entry: entry as CopyTarget["entry"], value } : null;
}

type MenuProps = MessageBubbleProps & {
  at: { x: number; y: number; copy: CopyTarget | null };
  onClose: () => void;
  onDelete: () => void;
  onMoreReactions: () => void;
  onWhoRead: () => void;
};

function selectedQuote(message: Message): string | null {
  const selection = document.getSelection()?.toString().trim() ?? "";
  const body = typeof message.body === "string" ? message.body : "";
  if (selection === "" || selection === body.trim() || !body.includes(selection)) return null;
  return selection.slice(0, 1024);
}

// The message's action menu; each entry shows only when its rule allows it.
export function MessageMenu(props: MenuProps) {
  const { message, meId, chat, at, onClose } = props;
  const text = useText();
  const lang = useLanguage();
  const ref = useRef<HTMLDivElement>(null);
  const quote = useRef(selectedQuote(message));
  const abilities = { ...abilitiesFor(chat.moderation, Date.now()), ...props.abilities };
  const entries = menuEntries(message, {
    meId,
    chatKind: chat.kind,
    encrypted: chat.encrypted,
    inThreadPanel: Boolean(props.inThreadPanel),
    now: Date.now(),
    canReact: abilities.canReact,
    canSend: abilities.canSend,
    canPin: abilities.canPin,
    receiptsOn: chat.receiptsOn ?? chatStore.get().readReceipts,
    read: Boolean(props.read),
  });
  const [readAt, setReadAt] = useState<string | null>(null);
  useEffect(() => {
    if (!entries.has("readAt")) return;
    let live = true;
    chatApi
      .receipts(message.id)
      .then((answer) => {
        const first = answer?.read?.[0]?.read_at;
        if (live && first) setReadAt(first);
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
    // Asked once when the menu opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [message.id]);

  // The menu floats over the timeline, so opening it moves nothing under it. Its place is set
  // through the style object, which the page's policy allows (no style attribute in the markup);
  // pointer points are the window's own, left and top.
  useLayoutEffect(() => {
    const menu = ref.current;
    if (!menu) return;
    const { width, height } = menu.getBoundingClientRect();
    const page = document.documentElement;
    const place = menuPlace(
      at,
      { width, height },
      { width: page.clientWidth, height: page.clientHeight },
      page.dir === "rtl" ? "rtl" : "ltr",
    );
    menu.style.setProperty("left", `${place.left}px`);
    menu.style.setProperty("top", `${place.top}px`);
  }, [at, readAt]);

  useEffect(() => {
    ref.current?.querySelector<HTMLElement>("[role=menuitem]")?.focus({ preventScroll: true });
    const close = (event: globalThis.MouseEvent) => {
      if (!ref.current?.contains(event.target as Node)) onClose();
    };
    document.addEventListener("mousedown", close);
    return () => document.removeEventListener("mousedown", close);
  }, [onClose]);

  const run = (action: () => void | Promise<unknown>) => () => {
    onClose();
    const done = action();
    if (done) done.catch(showFailure);
  };
  const body = typeof message.body === "string" ? message.body : "";
  return (
    <div
      ref={ref}
      className="message-menu"
      role="menu"
      onKeyDown={(event) => {
        if (event.key === "Escape") onClose();
      }}
    >
      {entries.has("react") && (
        <div className="message-menu-reactions">
          {quickReactions.map((emoji) => (
            <button
              key={emoji}
              type="button"
              role="menuitem"
              aria-label={text("chat.reactWith", { emoji })}
              onClick={run(() => chatApi.react(message.id, emoji, true))}
            >
              {emoji}
            </button>
          ))}
          <button type="button" role="menuitem" aria-label={text("chat.moreReactions")} onClick={props.onMoreReactions}>
            +
          </button>
        </div>
      )}
      {entries.has("reply") && (
        <button
          type="button"
          role="menuitem"
          onClick={run(() => (props.onReply ?? replyInComposer)(message, quote.current))}
        >
          {text(quote.current ? "chat.replyQuote" : "chat.reply")}
        </button>
      )}
      {entries.has("thread") && (
        <button type="button" role="menuitem" onClick={run(() => props.onOpenThread?.(message))}>
          {text("thread.replyInThread")}
        </button>
      )}
      {at.copy && (
        <button type="button" role="menuitem" onClick={run(() => navigator.clipboard?.writeText(at.copy!.value))}>
          {text(copyKeys[at.copy.entry])}
        </button>
      )}
      {entries.has("copy") && (
        <button type="button" role="menuitem" onClick={run(() => navigator.clipboard?.writeText(body))}>
          {text("chat.copy")}
        </button>
      )}
      {entries.has("forward") && (
        <button type="button" role="menuitem" onClick={run(() => props.onForward?.(message))}>
          {text("chat.forward")}
        </button>
      )}
      {entries.has("pin") && (
        <button type="button" role="menuitem" onClick={run(() => chatApi.pin(message.id, !message.pinned_at))}>
          {text(message.pinned_at ? "chat.unpin" : "chat.pin")}
        </button>
      )}
      {entries.has("whoRead") && (
        <button type="button" role="menuitem" onClick={props.onWhoRead}>
          {text("chat.whoRead")}
        </button>
      )}
      {entries.has("readAt") && readTime(readAt) && (
        <p className="message-menu-note">{text("readBy.readAt", { time: formatTime(lang, readTime(readAt)!) })}</p>
      )}
      {entries.has("select") && (
        <button type="button" role="menuitem" onClick={run(() => props.onSelect?.(message))}>
          {text("chat.select")}
        </button>
      )}
      {entries.has("edit") && (
        <button type="button" role="menuitem" onClick={run(() => (props.onEdit ?? editInComposer)(message))}>
          {text("chat.edit")}
        </button>
      )}
      <button type="button" role="menuitem" className="message-menu-danger" onClick={props.onDelete}>
        {text("common.delete")}
      </button>
      {message.sender_id !== meId && props.onReport && (
        <button type="button" role="menuitem" onClick={run(() => props.onReport?.(message))}>
          {text("report.message")}
        </button>
      )}
    </div>
  );
}
