// An administrator's change of the person's username, kept until the person dismisses it, and
// the page's own recent changes, which need no notice when they come back as events.

import type { Uuid } from "../commands";
import { readJson, removeKey, writeJson } from "../lib/pageStorage";
import { createStore } from "../lib/store";

export interface AdminUsernameChange {
  userId: Uuid;
  username: string;
}

const noticeKey = "qz.usernameNotice";

function readNotice(value: unknown): AdminUsernameChange | undefined {
  if (typeof value !== "object" || value === null) return undefined;
  const { userId, username } = value as Record<string, unknown>;
  return typeof userId === "string" && typeof username === "string" ? { userId, username } : undefined;
}

export const usernameNotice = createStore<{ adminSet: AdminUsernameChange | null }>({
  adminSet: readJson(noticeKey, readNotice) ?? null,
});

export function keepUsernameNotice(notice: AdminUsernameChange): void {
  writeJson(noticeKey, notice);
  usernameNotice.set({ adminSet: notice });
}

export function dismissUsernameNotice(): void {
  removeKey(noticeKey);
  usernameNotice.set({ adminSet: null });
}

// The echo of the page's own change arrives within this window.
export const ownChangeEchoMs = 60_000;

const ownChanges = new Map<string, number>();

// Settings call this for every username the person sets on this page.
export function recordOwnUsernameChange(username: string, now = Date.now()): void {
  ownChanges.set(username, now);
}

export function isOwnRecentChange(username: string, now = Date.now()): boolean {
  const at = ownChanges.get(username);
  return at !== undefined && now - at < ownChangeEchoMs;
}
