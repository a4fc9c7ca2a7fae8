// What the search panel keeps while it closes and opens: the tab and the filters (the query
// itself lives with the panel's open state in the shell store).

import { createStore } from "../lib/store";
import type { SearchFilters, SearchTab } from "../lib/searchQuery";

export const searchStore = createStore<{ tab: SearchTab; filters: SearchFilters }>({
  tab: "messages",
  filters: { from: null, in: null, days: null },
});
