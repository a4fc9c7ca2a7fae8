import type { RowMessage } from "../../stores/chatRecords";
import { attachmentsOf } from "../../lib/media.rules";

export type StickerFormat = "static" | "webp_anim" | "lottie" | "webm";

// A sticker to draw: one of the person's stickers by its id, or a sticker sent as a file.
export interface StickerRef {
  id: string;
  from: "sticker" | "attachment";
  format: StickerFormat;
  emoji: string;
}

const formats: readonly string[] = ["static", "webp_anim", "lottie", "webm"];
const stickerName = /^sticker\.[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\.(png|webp|tgs|webm)$/i;

// A `sticker` record (of a message or an outbox entry), or null when there is none. A record
// without an id still is a sticker: it shows its emoji.
export function stickerRecord(value: unknown): StickerRef | null {
  if (value == null) return null;
  const sticker = value as { id?: unknown; format?: unknown; emoji?: unknown };
  const format = typeof sticker.format === "string" && formats.includes(sticker.format) ? sticker.format : "static";
  const emoji = typeof sticker.emoji === "string" ? sticker.emoji : "";
  const id = typeof sticker.id === "string" ? sticker.id : "";
  return { id, from: "sticker", format: format as StickerFormat, emoji };
}

// The sticker a message shows, or null when it is no sticker.
export function messageSticker(message: RowMessage): StickerRef | null {
  if (message.sticker != null) return stickerRecord(message.sticker);
  if (message.kind !== "file" || (typeof message.body === "string" && message.body !== "")) return null;
  const attachments = attachmentsOf(message);
  const only = attachments.length === 1 ? attachments[0] : undefined;
  const match = only ? stickerName.exec(only.filename) : null;
  if (!only || !match) return null;
  const extension = match[1]!.toLowerCase();
  const format = extension === "tgs" ? "lottie" : extension === "webm" ? "webm" : "static";
  return { id: only.id, from: "attachment", format, emoji: "" };
}
