import type { EmojiEntry } from "./emoji.rules";

let loading: Promise<EmojiEntry[]> | null = null;

// Loads the emoji data once; a failed load may be tried again.
export function loadEmoji(): Promise<EmojiEntry[]> {
  loading ??= import("./emojiData").then((module) => module.emojiEntries);
  loading.catch(() => {
    loading = null;
  });
  return loading;
}
