// Video lengths learnt by playing them, for tiles whose attachment came without one.

import { createStore, useStore } from "../lib/store";

const lengths = createStore<{ byId: ReadonlyMap<string, number> }>({ byId: new Map() });

export function learnLength(attachmentId: string, ms: number): void {
  if (!Number.isFinite(ms) || ms <= 0 || lengths.get().byId.get(attachmentId) === ms) return;
  lengths.set({ byId: new Map(lengths.get().byId).set(attachmentId, ms) });
}

export const useLearntLength = (attachmentId: string) => useStore(lengths, (state) => state.byId.get(attachmentId));
