// Making a sticker from a crop: the crop drawn ever smaller until an encoding of it fits.
// The drawing and encoding are handed in, so the loop runs the same against a canvas or a test.

import { maxStickerBytes, maxStickerSide } from "./picture.rules";
import type { Size } from "./crop.rules";

export type StickerType = "image/webp" | "image/png";

// Draws the crop at `size` and encodes it; null when the encoding failed.
export type EncodeAt = (size: Size, type: StickerType, quality?: number) => Promise<Blob | null>;

export interface MadeSticker {
  blob: Blob;
  name: "sticker.webp" | "sticker.png";
}

const webpQualities = [0.92, 0.8, 0.65];
const scaleStep = 0.85;
const smallestScale = 0.5;

export function stickerScales(): number[] {
  const scales: number[] = [];
  for (let scale = 1; scale >= smallestScale; scale *= scaleStep) scales.push(scale);
  return scales;
}

// The canvas for a crop at a scale: the longer side 512 × scale, each side at least 1 pixel.
export function canvasSize(crop: Size, scale: number): Size {
  const longer = Math.max(crop.width, crop.height);
  const factor = (maxStickerSide * scale) / longer;
  return {
    width: Math.max(1, Math.round(crop.width * factor)),
    height: Math.max(1, Math.round(crop.height * factor)),
  };
}

const fits = (blob: Blob | null, type: StickerType): blob is Blob =>
  blob !== null && blob.type === type && blob.size <= maxStickerBytes;

// WebP first at falling qualities, then PNG, at each scale in turn. An engine that cannot write
// WebP gives another type for it (WebKitGTK gives PNG): from then on only PNG is tried.
export async function makeSticker(crop: Size, encode: EncodeAt): Promise<MadeSticker | null> {
  let webp = true;
  for (const scale of stickerScales()) {
    const size = canvasSize(crop, scale);
    for (const quality of webp ? webpQualities : []) {
      const blob = await encode(size, "image/webp", quality);
      if (blob !== null && blob.type !== "image/webp") {
        webp = false;
        break;
      }
      if (fits(blob, "image/webp")) return { blob, name: "sticker.webp" };
    }
    const png = await encode(size, "image/png");
    if (fits(png, "image/png")) return { blob: png, name: "sticker.png" };
  }
  return null;
}
