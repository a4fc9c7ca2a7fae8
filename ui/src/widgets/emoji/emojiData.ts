// The emoji data set, shaped for completion and the picker. Imported only on first use so the
// data travels in its own chunk.

import annotationsAr from "cldr-annotations-full/annotations/ar/annotations.json";
import compact from "emojibase-data/en/compact.json";
import shortcodes from "emojibase-data/en/shortcodes/github.json";
import type { EmojiEntry } from "./emoji.rules";

interface CompactEmoji {
  hexcode: string;
  label: string;
  unicode: string;
  group?: number;
  tags?: string[];
  skins?: Array<{ unicode: string }>;
}

const arabic = (
  annotationsAr as { annotations: { annotations: Record<string, { default?: string[]; tts?: string[] }> } }
).annotations.annotations;
const codes = shortcodes as Record<string, string | string[]>;

function arabicNames(char: string): string[] {
  const found = arabic[char] ?? arabic[char.replace(/\uFE0F/g, "")];
  if (!found) return [];
  return [...(found.tts ?? []), ...(found.default ?? [])];
}

export const emojiEntries: EmojiEntry[] = (compact as CompactEmoji[])
  .filter((emoji) => emoji.group !== undefined)
  .map((emoji) => {
    const code = codes[emoji.hexcode];
    return {
      char: emoji.unicode,
      group: emoji.group!,
      name: emoji.label,
      shortcodes: code === undefined ? [] : Array.isArray(code) ? code : [code],
      tags: emoji.tags ?? [],
      arNames: arabicNames(emoji.unicode),
      skins: (emoji.skins ?? []).slice(0, 5).map((skin) => skin.unicode),
    };
  });
