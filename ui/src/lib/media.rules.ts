// What kind of thing each attachment of a message is, and how the bubble lays them out.

import type { TextKey } from "../i18n";
import type { Attachment, Message } from "../stores/chatRecords";

const imageTypes = new Set(["image/png", "image/jpeg", "image/gif", "image/webp"]);
const videoTypes = new Set(["video/mp4", "video/quicktime", "video/x-m4v", "video/webm"]);
const audioExtensions = new Set(["m4a", "m4b", "aac", "mp3", "ogg", "opus", "wav"]);
const videoExtensions = new Set(["mp4", "m4v", "mov", "webm"]);
export const maxInlineImageBytes = 20_971_520;
export const maxPlayingGifBytes = 15_728_640;

export function attachmentsOf(message: Pick<Message, "attachment" | "attachments">): Attachment[] {
  const list = message.attachments ?? [];
  if (list.length > 0) return list;
  return message.attachment ? [message.attachment] : [];
}

export function baseContentType(contentType: string): string {
  return (contentType.split(";")[0] ?? "").trim().toLowerCase();
}

function extensionOf(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot < 0 ? "" : name.slice(dot + 1).toLowerCase();
}

type MediaFields = Pick<Attachment, "kind" | "status" | "content_type" | "filename" | "size_bytes">;

// A file still being scanned right after this device sent it counts as a picture when the
// device remembers the picture's size from the upload.
const readyOrKnown = (item: MediaFields, knownSize: boolean) =>
  item.status === "ready" || (item.status === "scanning" && knownSize);

export function isImage(item: MediaFields, knownSize = false): boolean {
  return (
    item.kind === "file" &&
    readyOrKnown(item, knownSize) &&
    imageTypes.has(baseContentType(item.content_type)) &&
    item.size_bytes <= maxInlineImageBytes
  );
}

export function isVideo(item: MediaFields, knownSize = false): boolean {
  if (item.kind !== "file" || !readyOrKnown(item, knownSize)) return false;
  const ext = extensionOf(item.filename);
  if (audioExtensions.has(ext)) return false;
  const type = baseContentType(item.content_type);
  if (videoTypes.has(type)) return true;
  return (type === "" || type === "application/octet-stream") && videoExtensions.has(ext);
}

export const isVisual = (item: MediaFields, knownSize = false) => isImage(item, knownSize) || isVideo(item, knownSize);

export interface AttachmentLayout {
  // Pictures and videos: one tile, or an album when there are several.
  visual: Attachment[];
  cards: Attachment[];
}

export function attachmentLayout(
  items: Attachment[],
  knownSize: (id: string) => boolean = () => false,
): AttachmentLayout {
  const visual = items.filter((item) => isVisual(item, knownSize(item.id)));
  if (items.length <= 1 && visual.length === 0) return { visual: [], cards: items };
  return { visual, cards: items.filter((item) => !visual.includes(item)) };
}

export function aspectOf(width: number | null | undefined, height: number | null | undefined): number {
  if (!width || !height || width <= 0 || height <= 0) return 4 / 3;
  return Math.min(2.4, Math.max(0.42, width / height));
}

export interface Size {
  width: number;
  height: number;
}

export function singleTileSize(width: number | null | undefined, height: number | null | undefined): Size {
  const aspect = aspectOf(width, height);
  let w = 360;
  let h = 360 / aspect;
  if (h > 320) {
    h = 320;
    w = 320 * aspect;
  }
  return { width: Math.round(Math.max(120, w)), height: Math.round(Math.max(72, h)) };
}

export interface AlbumRow {
  height: number;
  widths: number[];
}

export interface AlbumLayout {
  rows: AlbumRow[];
  height: number;
}

const albumWidth = 360;
const albumGap = 2;
const maxRowHeight = 320;

function targetRowHeight(count: number): number {
  if (count === 2) return 200;
  return count <= 4 ? 170 : 150;
}

const naturalHeight = (aspects: number[]) =>
  (albumWidth - albumGap * (aspects.length - 1)) / aspects.reduce((sum, aspect) => sum + aspect, 0);

// Rows of 1 to 3 items in order, split by the least total cost (a shortest path over the
// split points), so every row comes close to the target height.
export function albumLayout(aspects: number[]): AlbumLayout {
  const n = aspects.length;
  const target = targetRowHeight(n);
  const rowCost = (from: number, to: number) => {
    const row = aspects.slice(from, to);
    let cost = (naturalHeight(row) - target) ** 2;
    if (row.length === 1 && n > 2 && row[0]! < 1.6) cost += 9000;
    return cost;
  };
  const best: number[] = [0];
  const cut: number[] = [0];
  for (let end = 1; end <= n; end += 1) {
    best[end] = Infinity;
    for (let size = 1; size <= 3 && size <= end; size += 1) {
      const cost = best[end - size]! + rowCost(end - size, end);
      if (cost < best[end]!) {
        best[end] = cost;
        cut[end] = end - size;
      }
    }
  }
  const bounds: Array<[number, number]> = [];
  for (let end = n; end > 0; end = cut[end]!) bounds.unshift([cut[end]!, end]);
  const rows = bounds.map(([from, to]) => {
    const row = aspects.slice(from, to);
    const height = Math.round(Math.min(maxRowHeight, naturalHeight(row)));
    const room = albumWidth - albumGap * (row.length - 1);
    const total = row.reduce((sum, aspect) => sum + aspect, 0);
    const widths = row.map((aspect) => Math.round((room * aspect) / total));
    widths[widths.length - 1] = room - widths.slice(0, -1).reduce((sum, width) => sum + width, 0);
    return { height, widths };
  });
  const height = rows.reduce((sum, row) => sum + row.height, 0) + albumGap * Math.max(0, rows.length - 1);
  return { rows, height };
}

// The badge of a file card: a short extension in capitals, else a plain word.
export function extensionBadge(name: string): string {
  const dot = name.lastIndexOf(".");
  const ext = dot < 0 ? "" : name.slice(dot + 1);
  return /^[\p{L}\p{N}]{1,5}$/u.test(ext) ? ext.toUpperCase() : "FILE";
}

// The note of an attachment that can't be shown or fetched, or null for a good one.
export function badFileText(item: Pick<Attachment, "status"> & { rejected_reason?: unknown }): TextKey | null {
  switch (item.status) {
    case "deleted":
      return "file.gone";
    case "infected":
      return "file.blocked";
    case "rejected":
      if (item.rejected_reason === "executable") return "file.rejectedExecutable";
      if (item.rejected_reason === "not_audio") return "file.rejectedNotAudio";
      return "file.rejected";
    default:
      return null;
  }
}

export function gifPlays(item: Pick<Attachment, "content_type" | "size_bytes">, gifsOn: boolean): boolean {
  return baseContentType(item.content_type) === "image/gif" && gifsOn && item.size_bytes <= maxPlayingGifBytes;
}

// A bubble of pictures and videos alone has no inner spacing, and no frame at all when
// nothing else is drawn with them.
export function mediaFrame(
  message: Pick<Message, "attachment" | "attachments">,
  extras: { caption: boolean; decorated: boolean },
): "framed" | "tight" | "bare" {
  const items = attachmentsOf(message);
  if (items.length === 0 || !items.every((item) => isVisual(item))) return "framed";
  return extras.caption || extras.decorated ? "tight" : "bare";
}
