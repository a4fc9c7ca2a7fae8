// What the search's list shows: the tips before two letters, skeleton rows while the first answer
// is awaited, the failure, "Nothing found for «…»", or the count over the rows.

import type { ReactNode } from "react";
import { useText } from "../i18n";
import { clearFilters, filtersSet } from "./SearchFilterBar";
import { searchable, type SearchFilters, type SearchTab } from "../lib/searchQuery";
import type { Results } from "./useSearchResults";

export function SearchListBody({
  query,
  tab,
  filters,
  results,
  nothing,
  countLine,
  more,
  children,
}: {
  query: string;
  tab: SearchTab;
  filters: SearchFilters;
  results: Results;
  nothing: boolean;
  countLine: string | null;
  more: boolean;
  children: ReactNode;
}) {
  const text = useText();
  if (!searchable(query))
    return (
      <div className="search-start">
        <h3>{text("search.startTitle")}</h3>
        <p>{text("search.tips")}</p>
      </div>
    );
  if (tab !== "people" && results.status === "loading")
    return (
      <div className="search-skeleton" aria-busy="true">
        <span className="visually-hidden">{text("search.searching")}</span>
        {[0, 1, 2].map((i) => (
          <div key={i} className="search-skeleton-row" aria-hidden="true" />
        ))}
      </div>
    );
  if (tab !== "people" && results.status === "failed")
    return (
      <p className="search-failed" role="alert">
        {text("search.failed")}
      </p>
    );
  if (nothing)
    return (
      <div className="search-start">
        <h3>{text("search.noneFor", { q: query.trim() })}</h3>
        <p>{text("search.tips")}</p>
        {filtersSet(filters) && tab !== "people" && (
          <button type="button" className="link-button" onClick={clearFilters}>
            {text("search.clearFilters")}
          </button>
        )}
      </div>
    );
  return (
    <>
      {countLine && <p className="search-count">{countLine}</p>}
      {children}
      {more && <p className="search-more">{text("search.loadingMore")}</p>}
    </>
  );
}
