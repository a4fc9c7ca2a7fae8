import { undrawnEmoji } from "../../lib/drawnEmoji";
import type { EmojiEntry } from "./emoji.rules";

let loading: Promise<EmojiEntry[]> | null = null;

// Only the emoji the installed emoji font draws, in the page's own font stack: one newer than
// the font would be offered as an empty box. The stack's emoji face is loaded only once an emoji
// is drawn, and a canvas does not wait for it, so it is loaded first.
async function drawable(entries: EmojiEntry[]): Promise<EmojiEntry[]> {
  const family = getComputedStyle(document.documentElement).getPropertyValue("--font-family").trim() || "sans-serif";
  await document.fonts?.load(`20px ${family}`, entries[0]?.char ?? "").catch(() => undefined);
  const undrawn = undrawnEmoji(
    entries.map((entry) => entry.char),
    family,
  );
  return undrawn.size === 0 ? entries : entries.filter((entry) => !undrawn.has(entry.char));
}

// Loads the emoji data once; a failed load may be tried again.
export function loadEmoji(): Promise<EmojiEntry[]> {
  loading ??= import("./emojiData").then((module) => drawable(module.emojiEntries));
  loading.catch(() => {
    loading = null;
  });
  return loading;
}
