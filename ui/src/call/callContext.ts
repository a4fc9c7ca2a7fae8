// The call window's one store and engine, handed to its views.

import { createContext, useContext } from "react";
import { useStore } from "../lib/store";
import type { CallEngine } from "./CallEngine";
import type { CallState, CallStore } from "./CallStore";
import type { People } from "./people";
import type { CallTones } from "../lib/callTones";

export interface CallWindow {
  store: CallStore;
  engine: CallEngine;
  people: People;
  tones: CallTones;
}

export const CallContext = createContext<CallWindow | null>(null);

export function useCallWindow(): CallWindow {
  const window = useContext(CallContext);
  if (!window) throw new Error("a call view is drawn outside the call window");
  return window;
}

export function useCallState<T>(select: (state: CallState) => T): T {
  return useStore(useCallWindow().store.state, select);
}
