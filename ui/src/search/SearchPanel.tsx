// The search panel in the chat pane's place: messages, files and people across every chat,
// with a date filter, counts on the tabs, paging at the list's end and keys to move and open.

import { useCallback, useEffect, useRef, useState, type KeyboardEvent } from "react";
import { chatApi } from "../commands";
import { formatByteSize, formatListTime, useLanguage, useText } from "../i18n";
import { useStore } from "../lib/store";
import { chatName } from "../stores/chatReads";
import type { Message, User } from "../stores/chatRecords";
import { chatStore } from "../stores/chatStore";
import { closeSearch, shellStore } from "../stores/shellStore";
import { Avatar } from "../widgets/Avatar";
import { photoUrl } from "../commands";
import { PersonAvatar } from "../widgets/PersonAvatar";
import { Icon } from "../widgets/icons";
import { bodyExcerpt, markedPieces, type ExcerptPiece } from "./excerpt";
import { openMessageResult, openPersonResult } from "./openResult";
import { searchQuery, searchable, tabCount, type SearchDays, type SearchTab } from "./searchQuery";
import { aboutFile, mergeSearchPages, readSearchPage, type SearchPage } from "./searchResult";
import { searchStore } from "./searchStore";
import { SearchPicker, type PickerOffer } from "./SearchPicker";
import { useSenderNames } from "./useSenderNames";
import "./search.css";

const searchDelayMs = 250;
const peopleDelayMs = 150;
const pageAheadPx = 400;
const dayChoices: Array<
  [SearchDays | null, "search.anyTime" | "search.today" | "search.last7" | "search.last30" | "search.lastYear"]
> = [
  [null, "search.anyTime"],
  [1, "search.today"],
  [7, "search.last7"],
  [30, "search.last30"],
  [365, "search.lastYear"],
];

type Results =
  { status: "idle" } | { status: "loading" } | { status: "failed" } | { status: "ready"; page: SearchPage };

function Marked({ pieces }: { pieces: ExcerptPiece[] }) {
  return (
    <>{pieces.map((piece, i) => (piece.hit ? <mark key={i}>{piece.text}</mark> : <span key={i}>{piece.text}</span>))}</>
  );
}

function setQuery(query: string): void {
  shellStore.set({ search: { ...shellStore.get().search, query } });
}

export function SearchPanel({ meId }: { meId: string }) {
  const text = useText();
  const lang = useLanguage();
  const query = useStore(shellStore, (s) => s.search.query ?? "");
  const { tab, filters } = useStore(searchStore, (s) => s);
  const conversations = useStore(chatStore, (s) => s.conversations);
  const [results, setResults] = useState<Results>({ status: "idle" });
  const [people, setPeople] = useState<User[]>([]);
  const [active, setActive] = useState(0);
  const [more, setMore] = useState(false);
  const asked = useRef(0);
  const list = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);
  const nameOf = useSenderNames(meId);

  // Messages and files (the People tab counts with the messages' query).
  useEffect(() => {
    const n = ++asked.current;
    if (!searchable(query)) {
      setResults({ status: "idle" });
      return;
    }
    setResults({ status: "loading" });
    const timer = setTimeout(() => {
      chatApi
        .search(searchQuery(query, tab === "files" ? "files" : "messages", filters, new Date()))
        .then((answer) => n === asked.current && setResults({ status: "ready", page: readSearchPage(answer) }))
        .catch(() => n === asked.current && setResults({ status: "failed" }));
      setActive(0);
    }, searchDelayMs);
    return () => clearTimeout(timer);
  }, [query, tab, filters]);

  useEffect(() => {
    if (!searchable(query)) {
      setPeople([]);
      return;
    }
    let current = true;
    const timer = setTimeout(() => {
      chatApi
        .searchUsers(query.trim())
        .then((found) => current && setPeople(((found ?? []) as User[]).filter((user) => user.id !== meId)))
        .catch(() => current && setPeople([]));
    }, peopleDelayMs);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [query, meId]);

  useEffect(() => input.current?.focus(), []);

  const page = results.status === "ready" ? results.page : null;
  const rows = tab === "people" ? people.length : (page?.items.length ?? 0);

  const loadMore = () => {
    if (!page || page.nextOffset === null || more) return;
    const n = asked.current;
    setMore(true);
    chatApi
      .search(searchQuery(query, tab === "files" ? "files" : "messages", filters, new Date(), page.nextOffset))
      .then((answer) => {
        if (n !== asked.current) return;
        setResults({ status: "ready", page: mergeSearchPages(page, readSearchPage(answer)) });
      })
      .catch(() => undefined)
      .finally(() => setMore(false));
  };

  const onScroll = () => {
    const box = list.current;
    if (box && box.scrollHeight - box.scrollTop - box.clientHeight <= pageAheadPx) loadMore();
  };

  const openRow = (index: number) => {
    if (tab === "people") {
      const person = people[index];
      if (person) void openPersonResult(person.id);
    } else {
      const item = page?.items[index];
      if (item) void openMessageResult(item);
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      if (rows === 0) return;
      event.preventDefault();
      const next = Math.max(0, Math.min(rows - 1, active + (event.key === "ArrowDown" ? 1 : -1)));
      setActive(next);
      list.current?.querySelector(`[data-row="${next}"]`)?.scrollIntoView({ block: "nearest" });
    } else if (event.key === "Enter") {
      event.preventDefault();
      openRow(active);
    } else if (event.key === "Escape") {
      event.preventDefault();
      if (query !== "") setQuery("");
      else closeSearch();
    }
  };

  // "From": with nothing typed the person themself, else the people search.
  const fromOffers = useCallback(
    async (typed: string): Promise<PickerOffer[]> => {
      if (typed === "") return [{ id: meId, name: text("search.you") }];
      const found = ((await chatApi.searchUsers(typed)) ?? []) as User[];
      return found.map((user) => ({ id: user.id, name: user.display_name }));
    },
    [meId, text],
  );
  // "In": the chats whose title or username holds the text.
  const inOffers = useCallback(
    async (typed: string): Promise<PickerOffer[]> => {
      const wanted = typed.toLocaleLowerCase(lang);
      return [...chatStore.get().conversations.values()]
        .filter(
          (chat) =>
            chatName(chat, text).toLocaleLowerCase(lang).includes(wanted) ||
            (chat.other_user?.username ?? "").toLocaleLowerCase(lang).includes(wanted),
        )
        .map((chat) => ({ id: chat.id, name: chatName(chat, text) }));
    },
    [lang, text],
  );

  const filtersSet = filters.days !== null || filters.from !== null || filters.in !== null;
  const clearFilters = () => searchStore.set({ filters: { from: null, in: null, days: null } });
  const counts: Record<SearchTab, string | null> = {
    messages: page?.facets ? tabCount(page.facets.all) : null,
    files: page?.facets ? tabCount(page.facets.files) : null,
    people: searchable(query) ? tabCount(people.length) : null,
  };
  const chatTitle = (id: string) => {
    const summary = conversations.get(id);
    return summary ? chatName(summary, text) : "";
  };

  const messageRow = (item: Message, index: number) => {
    const highlight = page?.highlights[item.id];
    const file = aboutFile(item, highlight, tab === "files");
    const files = item.attachments?.length ? item.attachments : item.attachment ? [item.attachment] : [];
    const fileHit = highlight?.files?.[0];
    const named = files.find((f) => f.id === fileHit?.attachment_id) ?? files[0];
    const sender = item.sender_id === meId ? text("search.you") : nameOf(item.sender_id);
    const body = typeof item.body === "string" ? item.body : "";
    const excerpt = bodyExcerpt(body, highlight?.body ?? []);
    const at = typeof item.created_at === "string" ? new Date(item.created_at) : null;
    return (
      <button
        type="button"
        key={item.id}
        className="search-row"
        data-row={index}
        data-active={index === active ? "" : undefined}
        onClick={() => openRow(index)}
        onMouseEnter={() => setActive(index)}
      >
        {file ? (
          <span className="search-file-mark" aria-hidden="true">
            📄
          </span>
        ) : (
          <PersonAvatar id={item.sender_id} name={sender} size="sm" />
        )}
        <span className="search-row-main">
          <span className="search-row-head">
            <bdi className="search-sender">{sender}</bdi>
            <span className="search-in">{text("search.in", { chat: chatTitle(item.conversation_id) })}</span>
            {at && <span className="search-time">{formatListTime(lang, at, new Date(), text("chat.yesterday"))}</span>}
          </span>
          {file && named ? (
            <span className="search-row-body">
              <bdi>
                <Marked pieces={markedPieces(String(named.file_name ?? ""), fileHit?.ranges ?? [])} />
              </bdi>{" "}
              <span className="search-size">{formatByteSize(Number(named.size_bytes ?? 0))}</span>
            </span>
          ) : (
            <bdi className="search-row-body">
              {excerpt.cutBefore && "…"}
              <Marked pieces={excerpt.pieces} />
              {excerpt.cutAfter && "…"}
            </bdi>
          )}
        </span>
        <span className="search-open">{text("search.open")}</span>
      </button>
    );
  };

  const personRow = (person: User, index: number) => (
    <button
      type="button"
      key={person.id}
      className="search-row"
      data-row={index}
      data-active={index === active ? "" : undefined}
      onClick={() => openRow(index)}
      onMouseEnter={() => setActive(index)}
    >
      <Avatar id={person.id} name={person.display_name} photoUrl={photoUrl(person.photo?.id)} size="sm" />
      <span className="search-row-main">
        <bdi className="search-sender">{person.display_name}</bdi>
        <span className="search-in ltr">{person.username}</span>
      </span>
      <span className="search-open">{text("search.open")}</span>
    </button>
  );

  const countLine =
    page && tab !== "people"
      ? tab === "files"
        ? text("search.countFiles", { n: page.estimatedTotal })
        : filters.from
          ? text("search.countFrom", { n: page.estimatedTotal, name: filters.from.name })
          : text("search.count", { n: page.estimatedTotal })
      : null;
  const nothing = (tab === "people" ? people.length === 0 : page?.items.length === 0) && searchable(query);

  return (
    <section className="area search-panel" aria-labelledby="search-title">
      <header className="area-head">
        <button
          type="button"
          className="icon-button"
          aria-label={text("search.close")}
          title={text("search.close")}
          onClick={closeSearch}
        >
          <Icon name="back" />
        </button>
        <h2 id="search-title">{text("search.title")}</h2>
      </header>
      <div className="search-bar">
        <Icon name="search" />
        <input
          ref={input}
          type="search"
          dir="auto"
          aria-label={text("search.placeholder")}
          placeholder={text("search.placeholder")}
          value={query}
          onChange={(event) => setQuery(event.target.value)}
          onKeyDown={onKeyDown}
        />
        {query !== "" && (
          <button
            type="button"
            className="icon-button"
            aria-label={text("search.clear")}
            title={text("search.clear")}
            onClick={() => setQuery("")}
          >
            <Icon name="close" />
          </button>
        )}
      </div>
      <div className="search-tabs" role="tablist">
        {(["messages", "files", "people"] as const).map((name) => (
          <button
            key={name}
            type="button"
            role="tab"
            aria-selected={tab === name}
            onClick={() => searchStore.set({ tab: name })}
          >
            {text(
              name === "messages" ? "search.tabMessages" : name === "files" ? "search.tabFiles" : "search.tabPeople",
            )}
            {counts[name] !== null && <span className="search-tab-count">{counts[name]}</span>}
          </button>
        ))}
      </div>
      {tab !== "people" && (
        <div className="search-filters">
          <SearchPicker
            label="search.from"
            fieldLabel="search.fromLabel"
            value={filters.from}
            offersFor={fromOffers}
            onPick={(from) => searchStore.set({ filters: { ...filters, from } })}
          />
          <SearchPicker
            label="search.inPick"
            fieldLabel="search.inLabel"
            value={filters.in}
            offersFor={inOffers}
            onPick={(chat) => searchStore.set({ filters: { ...filters, in: chat } })}
          />
          <label>
            <span>{text("search.date")}</span>
            <select
              aria-label={text("search.dateLabel")}
              value={filters.days ?? ""}
              onChange={(event) =>
                searchStore.set({
                  filters: {
                    ...filters,
                    days: event.target.value === "" ? null : (Number(event.target.value) as SearchDays),
                  },
                })
              }
            >
              {dayChoices.map(([days, key]) => (
                <option key={key} value={days ?? ""}>
                  {text(key)}
                </option>
              ))}
            </select>
          </label>
          {filtersSet && (
            <button type="button" className="link-button" onClick={clearFilters}>
              {text("search.clearFilters")}
            </button>
          )}
        </div>
      )}
      <div className="search-list" ref={list} onScroll={onScroll} role="region" aria-label={text("search.results")}>
        {!searchable(query) ? (
          <div className="search-start">
            <h3>{text("search.startTitle")}</h3>
            <p>{text("search.tips")}</p>
          </div>
        ) : results.status === "loading" && tab !== "people" ? (
          <div className="search-skeleton" aria-busy="true">
            <span className="visually-hidden">{text("search.searching")}</span>
            {[0, 1, 2].map((i) => (
              <div key={i} className="search-skeleton-row" aria-hidden="true" />
            ))}
          </div>
        ) : results.status === "failed" && tab !== "people" ? (
          <p className="search-failed" role="alert">
            {text("search.failed")}
          </p>
        ) : nothing ? (
          <div className="search-start">
            <h3>{text("search.noneFor", { q: query.trim() })}</h3>
            <p>{text("search.tips")}</p>
            {filtersSet && tab !== "people" && (
              <button type="button" className="link-button" onClick={clearFilters}>
                {text("search.clearFilters")}
              </button>
            )}
          </div>
        ) : (
          <>
            {countLine && <p className="search-count">{countLine}</p>}
            {tab === "people" ? people.map(personRow) : page?.items.map(messageRow)}
            {more && <p className="search-more">{text("search.loadingMore")}</p>}
          </>
        )}
      </div>
    </section>
  );
}
