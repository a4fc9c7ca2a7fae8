import { describe, expect, it } from "vitest";
import { applyReceiptsPage, emptyReceipts, nextReceiptsRequest, type ReceiptsAnswer } from "./receipts.rules";

const reader = (id: string) => ({ user_id: id, read_at: "2026-01-01T10:00:00Z" });
const page = (fields: Partial<ReceiptsAnswer>): ReceiptsAnswer => ({
  read: [],
  not_read: [],
  read_count: 5,
  not_read_count: 3,
  next_cursor: null,
  ...fields,
});

describe("read receipts", () => {
  it("an answer without counts is complete and pages no further", () => {
    const state = applyReceiptsPage(
      emptyReceipts,
      "read",
      page({ read: [reader("a")], not_read: ["b", "c"], read_count: null, not_read_count: null }),
    );
    expect([state.readCount, state.notReadCount, state.notRead]).toEqual([1, 2, ["b", "c"]]);
    expect([nextReceiptsRequest(state, "read"), nextReceiptsRequest(state, "not_read")]).toEqual([null, null]);
  });

  it("paged tabs append and follow their own cursors", () => {
    let state = applyReceiptsPage(emptyReceipts, "read", page({ read: [reader("a")], next_cursor: "r2" }));
    expect(nextReceiptsRequest(state, "read")).toEqual({ tab: "read", cursor: "r2" });
    expect(nextReceiptsRequest(state, "not_read")).toEqual({ tab: "not_read", cursor: null });
    state = applyReceiptsPage(state, "read", page({ read: [reader("b")] }));
    state = applyReceiptsPage(state, "not_read", page({ not_read: ["c"], next_cursor: "n2" }));
    expect(state.read.map((r) => r.user_id)).toEqual(["a", "b"]);
    expect(state.notRead).toEqual(["c"]);
    expect([nextReceiptsRequest(state, "read"), nextReceiptsRequest(state, "not_read")]).toEqual([
      null,
      { tab: "not_read", cursor: "n2" },
    ]);
  });
});
