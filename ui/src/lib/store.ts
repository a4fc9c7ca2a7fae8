// The page's one kind of state holder: a state object, a setter that merges changes, and
// subscribers told of every change. Views read it through `useStore`.

import { useSyncExternalStore } from "react";

export interface Store<S extends object> {
  get(): S;
  // Merges the given fields; when every one of them is already identical, nothing happens, so
  // no view redraws for it.
  set(change: Partial<S>): void;
  // Takes the next state from the current one; returning the same object changes nothing.
  update(next: (state: S) => S): void;
  subscribe(listener: () => void): () => void;
}

export function createStore<S extends object>(initial: S): Store<S> {
  let state = initial;
  const listeners = new Set<() => void>();

  const replace = (next: S) => {
    if (next === state) return;
    state = next;
    for (const listener of [...listeners]) listener();
  };

  return {
    get: () => state,
    set(change) {
      const keys = Object.keys(change) as Array<keyof S>;
      if (keys.every((key) => Object.is(state[key], change[key]))) return;
      replace({ ...state, ...change });
    },
    update: (next) => replace(next(state)),
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

// `select` must answer a part of the state (or a value), not a new object on every call.
export function useStore<S extends object, T = S>(
  store: Store<S>,
  select: (state: S) => T = (state) => state as unknown as T,
): T {
  const read = () => select(store.get());
  return useSyncExternalStore(store.subscribe, read, read);
}
