// What a file card says and offers, from the attachment and what this page knows of its copy.

import type { TextKey } from "../../i18n";
import type { Attachment } from "../../stores/chatRecords";
import { badFileText } from "../../lib/media.rules";

export interface CardFacts {
  cached: boolean;
  // Bytes received so far, while a download or a save runs.
  download: { received: number; total: number | null } | null;
  // The file was saved from this view.
  savedHere: boolean;
}

export type CardLine =
  | { kind: "bad"; key: TextKey }
  | { kind: "checking" }
  | { kind: "progress"; percent: number }
  | { kind: "size"; cached: boolean };

export type CardAction = "cancel" | "reveal" | "save" | "fetch" | "none";

export interface CardState {
  line: CardLine;
  action: CardAction;
  // The fetch button waits for the virus check.
  enabled: boolean;
}

export function downloadPercent(received: number, total: number | null, size: number): number {
  const whole = total && total > 0 ? total : size;
  if (!(whole > 0)) return 0;
  return Math.min(100, Math.floor((received / whole) * 100));
}

export function fileCardState(
  item: Pick<Attachment, "status" | "size_bytes"> & { rejected_reason?: unknown },
  facts: CardFacts,
): CardState {
  const bad = badFileText(item);
  if (bad) return { line: { kind: "bad", key: bad }, action: "none", enabled: false };
  const ready = item.status === "ready";
  const line: CardLine = facts.download
    ? { kind: "progress", percent: downloadPercent(facts.download.received, facts.download.total, item.size_bytes) }
    : ready
      ? { kind: "size", cached: facts.cached }
      : { kind: "checking" };
  if (facts.download) return { line, action: "cancel", enabled: true };
  if (facts.savedHere) return { line, action: "reveal", enabled: true };
  if (facts.cached) return { line, action: "save", enabled: true };
  return { line, action: "fetch", enabled: ready };
}
