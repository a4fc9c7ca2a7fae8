// The search's filters: "From:" (the person themself with nothing typed, else the people
// search), "In:" (the chats whose title or username holds the text), the date, and clearing
// them all.

import { useCallback } from "react";
import { chatApi } from "../commands";
import { useLanguage, useText } from "../i18n";
import { chatName } from "../stores/chatReads";
import { chatStore } from "../stores/chatStore";
import type { SearchDays, SearchFilters } from "../lib/searchQuery";
import { searchStore } from "./searchStore";
import { SearchPicker, type PickerOffer } from "./SearchPicker";

const dayChoices: Array<
  [SearchDays | null, "search.anyTime" | "search.today" | "search.last7" | "search.last30" | "search.lastYear"]
> = [
  [null, "search.anyTime"],
  [1, "search.today"],
  [7, "search.last7"],
  [30, "search.last30"],
  [365, "search.lastYear"],
];

export const filtersSet = (filters: SearchFilters) =>
  filters.days !== null || filters.from !== null || filters.in !== null;
export const clearFilters = () => searchStore.set({ filters: { from: null, in: null, days: null } });

export function SearchFilterBar({ meId, filters }: { meId: string; filters: SearchFilters }) {
  const text = useText();
  const lang = useLanguage();
  const fromOffers = useCallback(
    async (typed: string): Promise<PickerOffer[]> => {
      if (typed === "") return [{ id: meId, name: text("search.you") }];
      const found = (await chatApi.searchUsers(typed)) ?? [];
      return found.map((user) => ({ id: user.id, name: user.display_name }));
    },
    [meId, text],
  );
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
  return (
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
      {filtersSet(filters) && (
        <button type="button" className="link-button" onClick={clearFilters}>
          {text("search.clearFilters")}
        </button>
      )}
    </div>
  );
}
