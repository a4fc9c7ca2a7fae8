// The search panel in the chat pane's place: messages, files and people across every chat,
// with filters, counts on the tabs, paging at the list's end and keys to move and open.

import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { useText } from "../i18n";
import { useStore } from "../lib/store";
import { chatName } from "../stores/chatReads";
import { chatStore } from "../stores/chatStore";
import { closeSearch, shellStore } from "../stores/shellStore";
import { IconButton } from "../widgets/IconButton";
import { Icon } from "../widgets/icons";
import { openMessageResult, openPersonResult } from "../stores/openResult";
import { searchable, tabCount, type SearchTab } from "../lib/searchQuery";
import { searchStore } from "./searchStore";
import { SearchFilterBar } from "./SearchFilterBar";
import { SearchListBody } from "./SearchListBody";
import { MessageRow, PersonRow } from "./SearchRows";
import { useMessageResults, usePeopleResults } from "./useSearchResults";
import { useSenderNames } from "../stores/useSenderNames";
import "./search.css";

const pageAheadPx = 400;
const tabTexts = { messages: "search.tabMessages", files: "search.tabFiles", people: "search.tabPeople" } as const;

function setQuery(query: string): void {
  shellStore.set({ search: { ...shellStore.get().search, query } });
}

export function SearchPanel({ meId }: { meId: string }) {
  const text = useText();
  const query = useStore(shellStore, (s) => s.search.query ?? "");
  const { tab, filters } = useStore(searchStore, (s) => s);
  const conversations = useStore(chatStore, (s) => s.conversations);
  const [active, setActive] = useState(0);
  const { results, page, more, loadMore } = useMessageResults(query, tab, filters, () => setActive(0));
  const people = usePeopleResults(query, meId);
  const list = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);
  const nameOf = useSenderNames(meId);
  useEffect(() => input.current?.focus(), []);

  const rows = tab === "people" ? people.length : (page?.items.length ?? 0);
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

  const counts: Record<SearchTab, string | null> = {
    messages: page?.facets ? tabCount(page.facets.all) : null,
    files: page?.facets ? tabCount(page.facets.files) : null,
    people: searchable(query) ? tabCount(people.length) : null,
  };
  const chatTitle = (id: string) => {
    const summary = conversations.get(id);
    return summary ? chatName(summary, text) : "";
  };
  const rowEvents = (index: number) => ({
    index,
    active: index === active,
    onOpen: () => openRow(index),
    onHover: () => setActive(index),
  });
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
        <IconButton label={text("search.close")} onClick={closeSearch}>
          <Icon name="back" />
        </IconButton>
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
          <IconButton label={text("search.clear")} onClick={() => setQuery("")}>
            <Icon name="close" />
          </IconButton>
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
            {text(tabTexts[name])}
            {counts[name] !== null && <span className="search-tab-count">{counts[name]}</span>}
          </button>
        ))}
      </div>
      {tab !== "people" && <SearchFilterBar meId={meId} filters={filters} />}
      <div
        className="search-list"
        ref={list}
        onScroll={() => {
          const box = list.current;
          if (box && box.scrollHeight - box.scrollTop - box.clientHeight <= pageAheadPx) loadMore();
        }}
        role="region"
        aria-label={text("search.results")}
      >
        <SearchListBody
          query={query}
          tab={tab}
          filters={filters}
          results={results}
          nothing={nothing}
          countLine={countLine}
          more={more}
        >
          {tab === "people"
            ? people.map((person, i) => <PersonRow key={person.id} person={person} {...rowEvents(i)} />)
            : page?.items.map((item, i) => (
                <MessageRow
                  key={item.id}
                  item={item}
                  page={page}
                  filesTab={tab === "files"}
                  sender={item.sender_id === meId ? text("search.you") : nameOf(item.sender_id)}
                  chatTitle={chatTitle(item.conversation_id)}
                  {...rowEvents(i)}
                />
              ))}
        </SearchListBody>
      </div>
    </section>
  );
}
