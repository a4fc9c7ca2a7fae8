import { describe, expect, it } from "vitest";
import type { Message } from "../stores/chatRecords";
import { aboutFile, mergeSearchPages, readSearchPage, resultPlace } from "./searchResult";

const message = (id: string, extra: Partial<Message> = {}): Message => ({
  id,
  conversation_id: "c",
  seq: 7,
  sender_id: "u",
  client_msg_id: null,
  kind: "text",
  body: "budget",
  thread_root_id: null,
  ...extra,
});

describe("search results", () => {
  it.each<[string, Partial<Message>, { thread: string | null; seq: number }]>([
    ["a chat message opens in the chat", {}, { thread: null, seq: 7 }],
    ["a thread reply opens its thread", { thread_root_id: "r" }, { thread: "r", seq: 7 }],
    [
      "a reply also sent to the chat opens in the chat",
      { thread_root_id: "r", also_in_chat: true },
      { thread: null, seq: 7 },
    ],
  ])("%s", (_, extra, place) => {
    expect(resultPlace(message("m", extra))).toEqual(place);
  });

  it.each<[string, Partial<Message>, Parameters<typeof aboutFile>[1], boolean, boolean]>([
    ["on the files tab", {}, undefined, true, true],
    ["a body hit", {}, { body: [{ start: 0, len: 6 }] }, false, false],
    ["files without a body", { body: "", attachments: [{} as never] }, undefined, false, true],
    ["a file name hit alone", {}, { body: [], files: [{ attachment_id: "a", ranges: [] }] }, false, true],
  ])("about a file: %s", (_, extra, highlight, filesTab, yes) => {
    expect(aboutFile(message("m", extra), highlight, filesTab)).toBe(yes);
  });

  it("a later page skips listed results and merges highlights", () => {
    const first = readSearchPage({
      items: [message("a"), message("b")],
      highlights: { a: { body: [] } },
      facets: { all: 3, files: 1 },
      estimated_total: 3,
      next_offset: 2,
    });
    const merged = mergeSearchPages(
      first,
      readSearchPage({ items: [message("b"), message("c")], highlights: { c: { body: [] } }, next_offset: null }),
    );
    expect(merged.items.map((m) => m.id)).toEqual(["a", "b", "c"]);
    expect(Object.keys(merged.highlights)).toEqual(["a", "c"]);
    expect(merged).toMatchObject({ facets: { all: 3, files: 1 }, estimatedTotal: 3, nextOffset: null });
  });

  it("reads an empty answer as no results", () => {
    expect(readSearchPage(null)).toEqual({
      items: [],
      highlights: {},
      facets: null,
      estimatedTotal: 0,
      nextOffset: null,
    });
  });
});
