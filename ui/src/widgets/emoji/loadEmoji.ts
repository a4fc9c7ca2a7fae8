import { undrawnEmoji } from "../../lib/drawnEmoji";
import type { EmojiEntry } from "./emoji.rules";

let loading: Promise<EmojiEntry[]> | null = null;

// Only the emoji the installed emoji font draws, in the page's own font stack: one newer than
// the font would be offered as an empty box.
function drawable(entries: EmojiEntry[]): EmojiEntry[] {
  const family = getComputedStyle(document.documentElement).getPropertyValue("--font-family").trim() || "sans-serif";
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
