import { invokeCommand } from "../invoke";
import type { SendOptions } from "../sendOptions";
import type { StickerPack, StickerRecord } from "../../stores/chatRecords";
import type { StickerImport, StickerInfo } from "../answers";
import type { StagedFile, Uuid } from "../types";

export type PackVisibility = "private" | "shared";

export interface PackChanges {
  title?: string;
  visibility?: PackVisibility;
}

export const stickersApi = {
  refresh: () => invokeCommand<null>("stickers_refresh"),
  browse: (query: string | null = null) => invokeCommand<StickerPack[]>("sticker_packs_browse", { query }),
  pack: (id: Uuid) => invokeCommand<StickerPack>("sticker_pack", { id }),
  info: (id: Uuid) => invokeCommand<StickerInfo>("sticker_info", { id }),
  createPack: (title: string, visibility: PackVisibility) =>
    invokeCommand<StickerPack>("sticker_pack_create", { title, visibility }),
  importTelegram: (link: string, token: string, visibility: PackVisibility) =>
    invokeCommand<StickerImport>("sticker_import_telegram", { link, token, visibility }),
  updatePack: (id: Uuid, changes: PackChanges) =>
    invokeCommand<StickerPack>("sticker_pack_update", {
      id,
      title: changes.title ?? null,
      visibility: changes.visibility ?? null,
    }),
  deletePack: (id: Uuid) => invokeCommand<null>("sticker_pack_delete", { id }),
  orderPack: (id: Uuid, ids: Uuid[]) => invokeCommand<StickerPack>("sticker_pack_order", { id, ids }),
  setAdded: (id: Uuid, on: boolean) => invokeCommand<null>("sticker_pack_added", { id, on }),
  reorder: (ids: Uuid[]) => invokeCommand<null>("stickers_reorder", { ids }),
  // The picked files that a sticker may be made of, staged.
  pick: () => invokeCommand<StagedFile[]>("sticker_pick"),
  add: (packId: Uuid, token: Uuid, emoji: string) =>
    invokeCommand<StickerRecord>("sticker_add", { packId, token, emoji }),
  setEmoji: (id: Uuid, emoji: string) => invokeCommand<StickerRecord>("sticker_set_emoji", { id, emoji }),
  remove: (id: Uuid) => invokeCommand<null>("sticker_delete", { id }),
  send: (conversationId: Uuid, clientMsgId: Uuid, stickerId: Uuid, options: SendOptions) =>
    invokeCommand<null>("chat_send_sticker", { conversationId, clientMsgId, stickerId, options }),
};
