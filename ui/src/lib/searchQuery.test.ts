import { describe, expect, it } from "vitest";
import { searchAfter, searchQuery, searchable, tabCount, type SearchFilters } from "./searchQuery";

const now = new Date(2026, 4, 20, 15, 42);
const none: SearchFilters = { from: null, in: null, days: null };

describe("the search query", () => {
  it.each<[1 | 7 | 30 | 365 | null, Date | null]>([
    [null, null],
    [1, new Date(2026, 4, 20)],
    [7, new Date(2026, 4, 14)],
    [30, new Date(2026, 3, 21)],
    [365, new Date(2025, 4, 21)],
  ])("%j days start at local midnight", (days, start) => {
    expect(searchAfter(days, now)).toBe(start?.toISOString() ?? null);
  });

  it("carries the trimmed text, the filters and the tab", () => {
    const filters: SearchFilters = { from: { id: "u1", name: "Omar" }, in: { id: "c1", name: "Finance" }, days: 1 };
    expect(searchQuery("  budget  ", "files", filters, now)).toEqual({
      q: "budget",
      conversation_id: "c1",
      from: "u1",
      after: new Date(2026, 4, 20).toISOString(),
      before: null,
      kind: "files",
      newest: false,
      offset: 0,
      limit: 20,
      facets: true,
    });
  });

  it("asks the facets with the first page only", () => {
    expect(searchQuery("budget", "messages", none, now, 20)).toMatchObject({ offset: 20, facets: false, kind: null });
  });

  it.each<[string, boolean]>([
    ["b", false],
    [" b ", false],
    ["bu", true],
  ])("%j searches: %s", (text, yes) => {
    expect(searchable(text)).toBe(yes);
  });

  it.each<[number, string]>([
    [0, "0"],
    [999, "999"],
    [1000, "999+"],
  ])("a count of %d reads %s", (n, shown) => {
    expect(tabCount(n)).toBe(shown);
  });
});
