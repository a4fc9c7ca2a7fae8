// What the general section's updates row says and offers, from the update schedule's state.

import { formatTime, type Language, type TextKey, type TextParams } from "../i18n";
import type { UpdateState } from "../stores/updateStore";
import { ltr } from "./ltr";

export interface UpdatesRow {
  // Restarting into the ready update, or asking for a check.
  action: "restart" | "check";
  status: { key: TextKey; params?: TextParams } | null;
}

export function updatesRow(lang: Language, state: Pick<UpdateState, "ready" | "status" | "checkedAt">): UpdatesRow {
  if (state.ready !== null) {
    return { action: "restart", status: { key: "update.readyVersion", params: { version: ltr(state.ready) } } };
  }
  if (state.status === "checking") return { action: "check", status: { key: "update.checking" } };
  if (state.status === "failed") return { action: "check", status: { key: "update.failed" } };
  // "Up to date" says when that was last known.
  if (state.status === "latest" && state.checkedAt !== null) {
    const time = formatTime(lang, new Date(state.checkedAt));
    return { action: "check", status: { key: "update.latest", params: { time } } };
  }
  return { action: "check", status: null };
}
