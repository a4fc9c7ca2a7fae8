// The rules of linking a computer: how the code reads, which waiting devices are offered, and
// where each ending of a link leads, on the new computer and on the one that approves it.

import type { Uuid } from "../commands";
import type { LinkRequest } from "../commands/answers";
import type { TextKey } from "../i18n";
import { codeLength } from "../widgets/codeInput.rules";
import { recoveryWordCount, recoveryWordsIn } from "./words.rules";

// Codes that did not work, one after the other, before the new computer stops fetching more.
export const codesInARow = 3;

export const linkListIntervalMs = 3000;

// Three digits, a space and three digits; shown as it came when it is not six digits.
export function formatLinkCode(code: string): string {
  return /^[0-9]{6}$/.test(code) ? `${code.slice(0, 3)} ${code.slice(3)}` : code;
}

export const linkCodePlaceholder = "··· ···";

export type LinkNotice = "e2e.linkWrongNew" | "e2e.linkExpiredNew";

export type LinkNewOutcome = "done" | "partial";

// What follows when the code shown on the new computer stops: the end of linking, a new code
// with a word on why, or a pause once `codesInARow` codes in a row did not work.
export type AfterCode =
  | { next: "finished"; outcome: LinkNewOutcome }
  | { next: "newCode"; notice: LinkNotice; misses: number }
  | { next: "paused"; misses: number };

export function afterCode(phase: string, misses: number): AfterCode {
  if (phase === "done" || phase === "partial") return { next: "finished", outcome: phase };
  const missed = misses + 1;
  if (missed >= codesInARow) return { next: "paused", misses: missed };
  return {
    next: "newCode",
    notice: phase === "wrong_code" ? "e2e.linkWrongNew" : "e2e.linkExpiredNew",
    misses: missed,
  };
}

// The requests that still wait for an answer, in the order listed.
export function waitingLinks(list: unknown): LinkRequest[] {
  if (!Array.isArray(list)) return [];
  return list.filter(
    (link): link is LinkRequest =>
      typeof link === "object" && link !== null && typeof link.id === "string" && link.answered !== true,
  );
}

// The chosen request while it is listed, else the first one.
export function keepChoice(links: readonly LinkRequest[], chosen: Uuid | null): Uuid | null {
  if (chosen !== null && links.some((link) => link.id === chosen)) return chosen;
  return links[0]?.id ?? null;
}

export function isPhone(platform: unknown): boolean {
  return platform === "ios" || platform === "android";
}

// The device's own name, or the page's word for a new phone or computer.
export function linkLabel(link: LinkRequest): { name: string } | { key: TextKey } {
  const name = typeof link.device_name === "string" ? link.device_name.trim() : "";
  if (name !== "") return { name };
  return { key: isPhone(link.platform) ? "e2e.newPhone" : "e2e.newComputer" };
}

export function canApprove(chosen: Uuid | null, code: string, wordsAsked: boolean, words: string): boolean {
  if (chosen === null || code.length !== codeLength) return false;
  return !wordsAsked || recoveryWordsIn(words) === recoveryWordCount;
}

export type ApprovalOutcome = "done" | "partial";

// Where an approval's ending leads: the dialog closes with the outcome, or the person tries
// again with the error shown. Once history had begun to move, any ending counts as partial.
export function approvalEnding(
  phase: string,
  moveBegan: boolean,
): { close: ApprovalOutcome } | { again: "e2e.link_wrong_code" | "e2e.link_not_found" } {
  if (phase === "done" || phase === "partial") return { close: phase };
  if (moveBegan) return { close: "partial" };
  return { again: phase === "wrong_code" ? "e2e.link_wrong_code" : "e2e.link_not_found" };
}
