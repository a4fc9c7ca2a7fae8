// The query object of a message or file search, from the panel's text, tab and filters.

import type { SearchQuery } from "../commands/argumentRecords";

export type SearchTab = "messages" | "files" | "people";
export type SearchDays = 1 | 7 | 30 | 365;

export interface SearchFilters {
  from: { id: string; name: string } | null;
  in: { id: string; name: string } | null;
  days: SearchDays | null;
}

export const searchMinChars = 2;
export const searchPageSize = 20;

// A date filter starts at local midnight of the first of its days: "Last 7 days" is today and
// the six days before it.
export function searchAfter(days: SearchDays | null, now: Date): string | null {
  if (days === null) return null;
  const start = new Date(now.getFullYear(), now.getMonth(), now.getDate() - (days - 1));
  return start.toISOString();
}

export function searchable(text: string): boolean {
  return text.trim().length >= searchMinChars;
}

export function searchQuery(text: string, tab: SearchTab, filters: SearchFilters, now: Date, offset = 0): SearchQuery {
  return {
    q: text.trim(),
    conversation_id: filters.in?.id ?? null,
    from: filters.from?.id ?? null,
    after: searchAfter(filters.days, now),
    before: null,
    kind: tab === "files" ? "files" : null,
    newest: false,
    offset,
    limit: searchPageSize,
    facets: offset === 0,
  };
}

// Tab counts read "999+" from a thousand.
export function tabCount(n: number): string {
  return n >= 1000 ? "999+" : String(n);
}
