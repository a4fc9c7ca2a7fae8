// What a sticker pack may hold and be called, and how many picked files still fit into one.

import { codePointCount } from "../../i18n";

export const maxPackStickers = 120;
export const maxPackTitle = 64;

// A name as it is sent: trimmed, 1 to 64 code points; null when it cannot be one.
export function packTitle(typed: string): string | null {
  const title = typed.trim();
  const length = codePointCount(title);
  return length >= 1 && length <= maxPackTitle ? title : null;
}

// The new name to send on leaving the field, or null when the stored one stays.
export function renamedTitle(typed: string, stored: string): string | null {
  const title = packTitle(typed);
  return title === null || title === stored ? null : title;
}

// The first files that still fit into a pack of `stickerCount` stickers, in the picked order.
export function filesThatFit<T>(picked: readonly T[], stickerCount: number): T[] {
  return picked.slice(0, Math.max(0, maxPackStickers - stickerCount));
}
