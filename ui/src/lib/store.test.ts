import { describe, expect, it, vi } from "vitest";
import { createStore } from "./store";

describe("createStore", () => {
  it("merges a change into a new state and tells every subscriber", () => {
    const store = createStore({ a: 1, b: "x" });
    const before = store.get();
    const seen = vi.fn();
    store.subscribe(seen);
    store.set({ a: 2 });
    expect(store.get()).toEqual({ a: 2, b: "x" });
    expect(store.get()).not.toBe(before);
    expect(seen).toHaveBeenCalledOnce();
  });

  it.each([
    ["a merge of identical values", (s: ReturnType<typeof make>) => s.set({ a: 1, list: list0 })],
    ["an update answering the same state", (s: ReturnType<typeof make>) => s.update((x) => x)],
  ])("keeps the state and stays quiet for %s", (_what, change) => {
    const store = make();
    const before = store.get();
    const seen = vi.fn();
    store.subscribe(seen);
    change(store);
    expect(store.get()).toBe(before);
    expect(seen).not.toHaveBeenCalled();
  });

  it("stops telling a subscriber that left", () => {
    const store = createStore({ a: 1 });
    const seen = vi.fn();
    const leave = store.subscribe(seen);
    leave();
    store.set({ a: 2 });
    expect(seen).not.toHaveBeenCalled();
  });
});

const list0: number[] = [];
const make = () => createStore({ a: 1, list: list0 });
