// What a sticker's pack card offers, from the `sticker_info` answer and the person's picker.

import type { Uuid } from "../../commands";
import type { StickerPack } from "../../stores/stickerPacks";

// Company packs are in every picker already; one's own pack is added where it is edited.
export type PackCardFooter = "company" | "own" | "takeOut" | "add";

export function packCardFooter(pack: StickerPack, meId: Uuid | undefined, picker: readonly Uuid[]): PackCardFooter {
  if (pack.company) return "company";
  if (pack.owner_id === meId) return "own";
  return picker.includes(pack.id) ? "takeOut" : "add";
}

// The answer's pack, or null when the pack is not disclosed (not shared) or the answer is no pack.
export function answeredPack(answer: unknown): StickerPack | null {
  const pack = (answer as { pack?: unknown } | null)?.pack as Partial<StickerPack> | null | undefined;
  if (!pack || typeof pack !== "object" || typeof pack.id !== "string" || !Array.isArray(pack.stickers)) return null;
  return pack as StickerPack;
}
