// The files a sticker is drawn from, by where the sticker comes from, and the per-page caches of
// animation data (64) and frame clips (32).

import { localFileUrl } from "../../commands/localFile";
import { boundedCache } from "./boundedCache";
import { readFrameClip, type FrameClip } from "./frameClip";
import { cleanLottie, type LottieDocument } from "./lottieClean";
import type { StickerRef } from "./stickerMessage";

export function stickerFileUrl(sticker: Pick<StickerRef, "id" | "from">): string {
  return localFileUrl(sticker.from === "sticker" ? "k" : "a", sticker.id);
}

function refKey(sticker: Pick<StickerRef, "id" | "from">): string {
  return `${sticker.from === "sticker" ? "s" : "a"}/${sticker.id}`;
}

async function fetchBytes(url: string): Promise<Response> {
  const response = await fetch(url);
  if (!response.ok && response.status !== 415) throw new Error(`sticker file: ${response.status}`);
  return response;
}

const animations = boundedCache<LottieDocument | null>(64, async (key) => {
  const [from, id] = [key[0], key.slice(2)];
  const response = await fetchBytes(localFileUrl(from === "s" ? "j" : "J", id));
  if (!response.ok) throw new Error(`sticker animation: ${response.status}`);
  return cleanLottie(await response.json());
});

// The cleaned animation, or null when it must not be played.
export function stickerAnimation(sticker: Pick<StickerRef, "id" | "from">): Promise<LottieDocument | null> {
  return animations(refKey(sticker));
}

const clips = boundedCache<FrameClip | null>(32, async (key) => {
  const [from, id] = [key[0], key.slice(2)];
  const response = await fetchBytes(localFileUrl(from === "s" ? "w" : "W", id));
  // 415: no clip was made for this sticker; its plain video is shown instead.
  if (response.status === 415) return null;
  return readFrameClip(new Uint8Array(await response.arrayBuffer()));
});

// The sticker's frame clip, or null when it has none.
export function stickerClip(sticker: Pick<StickerRef, "id" | "from">): Promise<FrameClip | null> {
  return clips(refKey(sticker));
}
