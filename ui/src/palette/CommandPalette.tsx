// The command palette: one field that finds a chat, a person, a message or an action, and runs
// the chosen row with Enter or a click.

import { useEffect, useMemo, useRef, useState } from "react";
import { chatApi, type Language } from "../commands";
import { languageStore, useLanguage, useText, type TextKey } from "../i18n";
import { useStore } from "../lib/store";
import { shortcutLabel, onMac } from "../lib/keys";
import { bodyExcerpt, type ExcerptPiece } from "../lib/excerpt";
import { openMessageResult, openPersonResult } from "../stores/openResult";
import { searchQuery } from "../lib/searchQuery";
import { readSearchPage, type Highlight } from "../lib/searchResult";
import { useSenderNames } from "../stores/useSenderNames";
import { chatPhotoId } from "../stores/chatAvatar";
import { chatName, orderedChats } from "../stores/chatReads";
import type { Message, User } from "../stores/chatRecords";
import { chatStore } from "../stores/chatStore";
import { followLanguage } from "../stores/authStore";
import { openNewChat, openSearch, openSettings, setPalette, showChat } from "../stores/shellStore";
import { showLanguageFailure } from "../stores/toastStore";
import { Avatar } from "../widgets/Avatar";
import { photoUrl } from "../commands";
import { Dialog } from "../widgets/Dialog";
import {
  actionShortcuts,
  isSearchQuery,
  messageRows,
  messagesDelayMs,
  movedSelection,
  paletteActions,
  paletteChats,
  paletteKey,
  palettePeople,
  paletteRows,
  peopleDelayMs,
  type PaletteAction,
  type PaletteRow,
} from "./palette.rules";
import "./palette.css";

const actionLabels: Record<PaletteAction, TextKey> = {
  newChat: "palette.newChat",
  settings: "palette.settings",
  toEnglish: "palette.toEnglish",
  toArabic: "palette.toArabic",
};

const sectionTitles: Record<PaletteRow["kind"], TextKey> = {
  chat: "palette.chats",
  person: "palette.people",
  message: "palette.messages",
  action: "palette.actions",
  search: "palette.searchSection",
};

// A search that starts a while after the last keystroke; a newer query drops an older answer.
function useDelayedSearch<T>(query: string, delayMs: number, run: (q: string) => Promise<T>, none: T) {
  const [found, setFound] = useState<{ query: string; value: T } | null>(null);
  useEffect(() => {
    if (!isSearchQuery(query)) return;
    let live = true;
    const timer = setTimeout(() => {
      run(query.trim()).then(
        (value) => live && setFound({ query, value }),
        () => live && setFound({ query, value: none }),
      );
    }, delayMs);
    return () => {
      live = false;
      clearTimeout(timer);
    };
    // `run` and `none` are fixed for each use.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [query, delayMs]);
  const current = found && found.query === query ? found.value : null;
  return current;
}

const searchPeople = async (q: string): Promise<User[]> => (await chatApi.searchUsers(q)) ?? [];
const searchMessages = async (q: string) => {
  const page = readSearchPage(
    await chatApi.search({
      ...searchQuery(q, "messages", { from: null, in: null, days: null }, new Date()),
      limit: messageRows,
      facets: false,
    }),
  );
  return page;
};

function Marked({ pieces }: { pieces: ExcerptPiece[] }) {
  return (
    <>{pieces.map((piece, i) => (piece.hit ? <mark key={i}>{piece.text}</mark> : <span key={i}>{piece.text}</span>))}</>
  );
}

function MessageExcerpt({ message, highlight }: { message: Message; highlight: Highlight | undefined }) {
  if (typeof message.body === "string" && message.body !== "") {
    const excerpt = bodyExcerpt(message.body, highlight?.body ?? []);
    return (
      <>
        {excerpt.cutBefore && "…"}
        <Marked pieces={excerpt.pieces} />
        {excerpt.cutAfter && "…"}
      </>
    );
  }
  const file = message.attachments?.[0] ?? message.attachment;
  return <>{String(file?.filename ?? "")}</>;
}

// Shortcut labels write named keys in lower case; the hints name Enter as the key reads.
function Keys({ shortcut }: { shortcut: string }) {
  return (
    <kbd className="palette-keys" dir="ltr">
      {shortcutLabel(shortcut, onMac()).replace(/enter$/, "Enter")}
    </kbd>
  );
}

// "@name" keeps its at sign in front in an Arabic row too.
function Username({ name }: { name: string }) {
  return <bdi dir="ltr">@{name}</bdi>;
}

// The account follows only a language the page could show.
function switchLanguage(to: Language): void {
  languageStore.setLang(to).then((shown) => {
    if (shown) void followLanguage(to);
  }, showLanguageFailure);
}

function runAction(action: PaletteAction): void {
  if (action === "newChat") openNewChat("chat");
  else if (action === "settings") openSettings();
  else switchLanguage(action === "toEnglish" ? "en" : "ar");
}

function runRow(row: PaletteRow): void {
  setPalette(false);
  if (row.kind === "chat") void showChat(row.chat.id);
  else if (row.kind === "person") void openPersonResult(row.user.id);
  else if (row.kind === "message") void openMessageResult(row.message);
  else if (row.kind === "action") runAction(row.action);
  else openSearch(row.query);
}

export function CommandPalette({ meId }: { meId: string }) {
  const text = useText();
  const lang = useLanguage();
  const senderName = useSenderNames(meId);
  const conversations = useStore(chatStore, (s) => s.conversations);
  const [query, setQuery] = useState("");
  const [selected, setSelected] = useState(0);
  const list = useRef<HTMLUListElement>(null);

  const people = useDelayedSearch(query, peopleDelayMs, searchPeople, [] as User[]);
  const messages = useDelayedSearch(query, messagesDelayMs, searchMessages, readSearchPage(null));

  const nameOf = useMemo(() => (c: Parameters<typeof chatName>[0]) => chatName(c, text), [text]);
  const chats = useMemo(() => paletteChats(orderedChats(conversations), nameOf, query), [conversations, nameOf, query]);
  const rows = paletteRows({
    query,
    chats,
    people: palettePeople(people ?? [], meId, chats),
    messages: messages?.items ?? [],
    actions: paletteActions(lang, (action) => text(actionLabels[action]), query),
  });
  const waitingForMessages = isSearchQuery(query) && messages === null;
  const current = Math.min(selected, Math.max(rows.length - 1, 0));

  useEffect(() => {
    list.current?.querySelector("[aria-selected='true']")?.scrollIntoView({ block: "nearest" });
  }, [current, rows.length]);

  const close = () => setPalette(false);
  const onKeyDown = (event: React.KeyboardEvent<HTMLInputElement>) => {
    const key = paletteKey({ ...event, isComposing: event.nativeEvent.isComposing }, onMac());
    if (!key) return;
    event.preventDefault();
    event.stopPropagation();
    if (key === "close") close();
    else if (key === "up" || key === "down") setSelected(movedSelection(current, key === "up" ? -1 : 1, rows.length));
    else if (key === "runAll") {
      const all = rows.find((row) => row.kind === "search");
      if (all) runRow(all);
    } else if (rows[current]) runRow(rows[current]);
  };

  const rowShortcut = (row: PaletteRow) =>
    row.kind === "action" ? actionShortcuts[row.action] : row.kind === "search" ? "mod+enter" : undefined;

  return (
    <Dialog labelledBy="palette-title" onClose={close}>
      <div className="palette">
        <h2 id="palette-title" className="visually-hidden">
          {text("palette.title")}
        </h2>
        <div className="palette-field">
          <input
            // A search field would take Escape to clear itself; here Escape closes the palette.
            type="text"
            autoFocus
            role="combobox"
            aria-expanded="true"
            aria-controls="palette-list"
            aria-activedescendant={rows.length > 0 ? `palette-row-${current}` : undefined}
            aria-label={text("palette.search")}
            placeholder={text("palette.search")}
            value={query}
            onChange={(event) => {
              setQuery(event.target.value);
              setSelected(0);
            }}
            onKeyDown={onKeyDown}
          />
          <kbd className="palette-keys">Esc</kbd>
        </div>
        <ul id="palette-list" ref={list} role="listbox" aria-label={text("palette.title")} className="palette-list">
          {rows.length === 0 && !waitingForMessages && <li className="palette-none">{text("palette.none")}</li>}
          {rows.map((row, i) => {
            const heading =
              i === 0 || rows[i - 1].kind !== row.kind
                ? row.kind === "chat" && query.trim() === ""
                  ? "palette.recent"
                  : sectionTitles[row.kind]
                : null;
            const shortcut = rowShortcut(row);
            return (
              <PaletteItem
                key={`${row.kind}-${i}`}
                heading={heading && text(heading)}
                index={i}
                selected={i === current}
                onSelect={() => setSelected(i)}
                onRun={() => runRow(row)}
                hint={shortcut ? <Keys shortcut={shortcut} /> : i === current ? <Keys shortcut="enter" /> : null}
              >
                {row.kind === "chat" && (
                  <>
                    <Avatar
                      id={row.chat.id}
                      name={nameOf(row.chat)}
                      photoUrl={photoUrl(chatPhotoId(row.chat))}
                      size="sm"
                    />
                    <span className="palette-main">{nameOf(row.chat)}</span>
                    <span className="palette-note">
                      {row.chat.kind === "dm" && row.chat.other_user ? (
                        <Username name={row.chat.other_user.username} />
                      ) : row.chat.kind === "group" ? (
                        text("palette.group")
                      ) : null}
                    </span>
                  </>
                )}
                {row.kind === "person" && (
                  <>
                    <Avatar
                      id={row.user.id}
                      name={row.user.display_name}
                      photoUrl={photoUrl(row.user.photo?.id)}
                      size="sm"
                    />
                    <span className="palette-main">{row.user.display_name}</span>
                    <span className="palette-note">
                      <Username name={row.user.username} />
                    </span>
                  </>
                )}
                {row.kind === "message" && (
                  <>
                    <span className="palette-main">
                      <MessageExcerpt message={row.message} highlight={messages?.highlights[row.message.id]} />
                    </span>
                    <span className="palette-note">
                      {row.message.sender_id === meId ? text("search.you") : senderName(row.message.sender_id)}{" "}
                      {text("search.in", {
                        chat: (() => {
                          const owner = conversations.get(row.message.conversation_id);
                          return owner ? nameOf(owner) : "";
                        })(),
                      })}
                    </span>
                  </>
                )}
                {row.kind === "action" && <span className="palette-main">{text(actionLabels[row.action])}</span>}
                {row.kind === "search" && (
                  <span className="palette-main">{text("palette.allResults", { q: row.query })}</span>
                )}
              </PaletteItem>
            );
          })}
          {waitingForMessages && (
            <>
              <li className="palette-placeholder" aria-hidden="true" />
              <li className="palette-placeholder" aria-hidden="true" />
            </>
          )}
        </ul>
        <footer className="palette-foot">
          <span>
            <kbd className="palette-keys">↑</kbd> <kbd className="palette-keys">↓</kbd> {text("palette.move")}
          </span>
          <span>
            <Keys shortcut="enter" /> {text("palette.open")}
          </span>
          <span>
            <kbd className="palette-keys">Esc</kbd> {text("palette.close")}
          </span>
        </footer>
      </div>
    </Dialog>
  );
}

function PaletteItem({
  heading,
  index,
  selected,
  onSelect,
  onRun,
  hint,
  children,
}: {
  heading: string | null;
  index: number;
  selected: boolean;
  onSelect: () => void;
  onRun: () => void;
  hint: React.ReactNode;
  children: React.ReactNode;
}) {
  return (
    <>
      {heading && (
        <li className="palette-heading" role="presentation">
          {heading}
        </li>
      )}
      <li
        id={`palette-row-${index}`}
        role="option"
        aria-selected={selected}
        className="palette-row"
        onPointerMove={() => !selected && onSelect()}
        onClick={onRun}
      >
        {children}
        {hint && <span className="palette-hint">{hint}</span>}
      </li>
    </>
  );
}
