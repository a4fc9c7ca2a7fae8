import { describe, expect, it } from "vitest";
import { goldenMessage } from "../testing/goldenEvents";
import { findQuery, localMatches, mergeSeqs, normaliseForSearch } from "./find.rules";

describe("normalising for search", () => {
  it.each([
    ["Ｈｅｌｌｏ", "hello"],
    ["مُحَمَّد", "محمد"],
    ["أحمد إيمان آمال", "احمد ايمان امال"],
    ["مدرسة", "مدرسه"],
    ["علی", "علي"],
    ["كتاب", "کتاب"],
    ["٠١٢٣ ۴۵", "0123 45"],
    ["سـلام", "سلام"],
    ["مؤمن رئيس", "مومن رييس"],
  ])("%s reads as %s", (given, expected) => {
    expect(normaliseForSearch(given)).toBe(normaliseForSearch(expected));
  });
});

describe("searching loaded messages", () => {
  const messages = [
    goldenMessage(1, { body: "Budget for March" }),
    goldenMessage(2, { body: "the march budget, revised" }),
    goldenMessage(3, { body: "budget", deleted_at: "2026-01-01T00:00:00Z" }),
    goldenMessage(4, { body: null }),
    goldenMessage(5, { body: "مدرسة الأطفال" }),
  ];
  it.each([
    ["every word, newest first", "march BUDGET", [2, 1]],
    ["words in any order", "revised march", [2]],
    ["Arabic spelling variants", "مدرسه", [5]],
    ["nothing for blanks", "   ", []],
  ])("%s", (_, query, expected) => {
    expect(localMatches(messages, query)).toEqual(expected);
  });
});

it("asks_the_server_for_the_newest_fifty_in_this_chat", () => {
  expect(findQuery("  plan ", "c1", 50)).toEqual({
    q: "plan",
    conversation_id: "c1",
    newest: true,
    limit: 50,
    offset: 50,
    facets: false,
    from: null,
    after: null,
    before: null,
    kind: null,
  });
  expect(mergeSeqs([9, 8], [8, 7, 9, 6])).toEqual([9, 8, 7, 6]);
});
