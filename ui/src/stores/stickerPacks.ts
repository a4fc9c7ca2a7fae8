// The sticker packs as the chat state holds them, and the lists the section shows from them.

import type { Uuid } from "../commands";
import type { MyStickers, StickerPack } from "./chatRecords";

export type { StickerPack, StickerRecord } from "./chatRecords";

const packsOf = (mine: MyStickers | null): StickerPack[] => mine?.packs ?? [];

export const ownPacks = (mine: MyStickers | null, meId: Uuid | undefined): StickerPack[] =>
  packsOf(mine).filter((pack) => pack.owner_id === meId);

// The picker's packs in its order; an id without its pack is left out.
export function pickerPacks(mine: MyStickers | null): StickerPack[] {
  const byId = new Map(packsOf(mine).map((pack) => [pack.id, pack]));
  return (mine?.picker ?? []).map((id) => byId.get(id)).filter((pack): pack is StickerPack => !!pack);
}

export const packById = (mine: MyStickers | null, id: Uuid): StickerPack | undefined =>
  packsOf(mine).find((pack) => pack.id === id);
