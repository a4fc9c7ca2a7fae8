// What the search panel finds: messages and files (the People tab counts with the messages'
// query), 250 ms after the query, tab or filters change, only the newest answer counting, with
// the next page asked near the list's end; and people, 150 ms after the query settles.

import { useEffect, useRef, useState } from "react";
import { chatApi } from "../commands";
import type { User } from "../stores/chatRecords";
import { searchQuery, searchable, type SearchFilters, type SearchTab } from "../lib/searchQuery";
import { mergeSearchPages, readSearchPage, type SearchPage } from "../lib/searchResult";

const searchDelayMs = 250;
const peopleDelayMs = 150;

export type Results =
  { status: "idle" } | { status: "loading" } | { status: "failed" } | { status: "ready"; page: SearchPage };

export function useMessageResults(query: string, tab: SearchTab, filters: SearchFilters, onAsked: () => void) {
  const [results, setResults] = useState<Results>({ status: "idle" });
  const [more, setMore] = useState(false);
  const asked = useRef(0);
  const latestOnAsked = useRef(onAsked);
  latestOnAsked.current = onAsked;
  const kind = tab === "files" ? "files" : "messages";

  useEffect(() => {
    const n = ++asked.current;
    if (!searchable(query)) {
      setResults({ status: "idle" });
      return;
    }
    setResults({ status: "loading" });
    const timer = setTimeout(() => {
      chatApi
        .search(searchQuery(query, kind, filters, new Date()))
        .then((answer) => n === asked.current && setResults({ status: "ready", page: readSearchPage(answer) }))
        .catch(() => n === asked.current && setResults({ status: "failed" }));
      latestOnAsked.current();
    }, searchDelayMs);
    return () => clearTimeout(timer);
  }, [query, kind, filters]);

  const page = results.status === "ready" ? results.page : null;
  const loadMore = () => {
    if (!page || page.nextOffset === null || more) return;
    const n = asked.current;
    setMore(true);
    chatApi
      .search(searchQuery(query, kind, filters, new Date(), page.nextOffset))
      .then((answer) => {
        if (n === asked.current) setResults({ status: "ready", page: mergeSearchPages(page, readSearchPage(answer)) });
      })
      .catch(() => undefined)
      .finally(() => setMore(false));
  };
  return { results, page, more, loadMore };
}

export function usePeopleResults(query: string, meId: string): User[] {
  const [people, setPeople] = useState<User[]>([]);
  useEffect(() => {
    if (!searchable(query)) {
      setPeople([]);
      return;
    }
    let current = true;
    const timer = setTimeout(() => {
      chatApi
        .searchUsers(query.trim())
        .then((found) => current && setPeople((found ?? []).filter((user) => user.id !== meId)))
        .catch(() => current && setPeople([]));
    }, peopleDelayMs);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [query, meId]);
  return people;
}
