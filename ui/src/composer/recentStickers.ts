// The stickers this account sent last, newest first, kept in the page's storage.

import { readJson, writeJson } from "../lib/pageStorage";
import type { StickerFormat } from "../widgets/stickers";

export interface RecentSticker {
  id: string;
  format: StickerFormat;
  emoji: string;
}

const keep = 20;
const formats: readonly string[] = ["static", "webp_anim", "lottie", "webm"];
const storageKey = (userId: string) => `qz.stickers.recent.${userId}`;

export function withRecentSticker(list: RecentSticker[], sticker: RecentSticker): RecentSticker[] {
  return [sticker, ...list.filter((item) => item.id !== sticker.id)].slice(0, keep);
}

// Entries that are not stickers are skipped, so one bad entry costs nothing else.
export function parseRecentStickers(value: unknown): RecentSticker[] | undefined {
  if (!Array.isArray(value)) return undefined;
  return value.flatMap((item: unknown) => {
    const entry = item as Partial<RecentSticker> | null;
    if (typeof entry !== "object" || entry === null || typeof entry.id !== "string") return [];
    if (typeof entry.format !== "string" || !formats.includes(entry.format)) return [];
    return [{ id: entry.id, format: entry.format, emoji: typeof entry.emoji === "string" ? entry.emoji : "" }];
  });
}

export function readRecentStickers(userId: string): RecentSticker[] {
  return readJson(storageKey(userId), parseRecentStickers) ?? [];
}

export function rememberSticker(userId: string, sticker: RecentSticker): void {
  writeJson(storageKey(userId), withRecentSticker(readRecentStickers(userId), sticker));
}
