import { describe, expect, it } from "vitest";
import type { Message } from "../stores/chatRecords";
import { linkRows, mergeShared, readSharedPage, tabAfterKey } from "./shared.rules";

const message = (id: string, fields: Partial<Message> = {}): Message => ({
  id,
  conversation_id: "c",
  seq: 1,
  sender_id: "u",
  client_msg_id: null,
  kind: "text",
  body: "",
  thread_root_id: null,
  ...fields,
});

describe("shared section", () => {
  it("merges pages without repeating an item", () => {
    const merged = mergeShared([message("a"), message("b")], [message("b"), message("c"), message("c")]);
    expect(merged.map((item) => item.id)).toEqual(["a", "b", "c"]);
  });

  it("reads a page, dropping items without an id", () => {
    expect(readSharedPage({ items: [message("a"), { seq: 2 }], has_more: true })).toEqual({
      items: [message("a")],
      hasMore: true,
    });
    expect(readSharedPage(null)).toEqual({ items: [], hasMore: false });
  });

  it("names the first link of a message by its preview and the others by their host", () => {
    const rows = linkRows([
      message("m1", {
        links: ["https://www.example.com/a", "https://docs.test/b"],
        link_preview: { id: "p", url: "https://www.example.com/a", title: "  ", site_name: "Example" },
      }),
      message("m2", { links: ["not a url"], link_preview: null }),
    ]);
    expect(rows.map((row) => row.label)).toEqual(["Example", "docs.test", "not a url"]);
  });

  it.each([
    [0, "ArrowRight", false, 1],
    [3, "ArrowRight", false, 0],
    [0, "ArrowLeft", false, 3],
    [0, "ArrowLeft", true, 1],
    [1, "ArrowRight", true, 0],
    [2, "Home", false, 0],
    [1, "End", true, 3],
    [1, "Enter", false, null],
  ])("from tab %s, %s (right to left %s) goes to %s", (from, key, rtl, to) =>
    expect(tabAfterKey(from, key, rtl)).toBe(to),
  );
});
