// The frame container of video stickers: a header (codec, width, height, frame count) and the
// frames, each a picture chunk and an alpha chunk; all integers big-endian.

export interface ClipFrame {
  timestampMs: number;
  pictureKey: boolean;
  alphaKey: boolean;
  picture: Uint8Array;
  alpha: Uint8Array;
}

export interface FrameClip {
  codec: "vp9" | "vp8";
  width: number;
  height: number;
  frames: ClipFrame[];
}

export class FrameClipError extends Error {
  constructor(readonly reason: "short" | "unplayable") {
    super(`frame clip: ${reason}`);
  }
}

const headerBytes = 7;
const frameHeaderBytes = 13;

export function readFrameClip(bytes: Uint8Array): FrameClip {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (bytes.byteLength < headerBytes) throw new FrameClipError("short");
  const codec = view.getUint8(0) === 1 ? "vp9" : "vp8";
  const width = view.getUint16(1);
  const height = view.getUint16(3);
  const count = view.getUint16(5);
  const frames: ClipFrame[] = [];
  let at = headerBytes;
  for (let n = 0; n < count; n++) {
    if (at + frameHeaderBytes > bytes.byteLength) throw new FrameClipError("short");
    const timestampMs = view.getUint32(at);
    const flags = view.getUint8(at + 4);
    const pictureLength = view.getUint32(at + 5);
    const alphaLength = view.getUint32(at + 9);
    at += frameHeaderBytes;
    if (at + pictureLength + alphaLength > bytes.byteLength) throw new FrameClipError("short");
    const picture = bytes.subarray(at, at + pictureLength);
    const alpha = bytes.subarray(at + pictureLength, at + pictureLength + alphaLength);
    at += pictureLength + alphaLength;
    frames.push({ timestampMs, pictureKey: (flags & 1) !== 0, alphaKey: (flags & 2) !== 0, picture, alpha });
  }
  const first = frames[0];
  if (!first || !first.pictureKey || !first.alphaKey || width < 1 || height < 1) {
    throw new FrameClipError("unplayable");
  }
  return { codec, width, height, frames };
}

export function clipCodec(clip: FrameClip): string {
  return clip.codec === "vp9" ? "vp09.00.10.08" : "vp8";
}

// The loop's length: the last timestamp plus one frame's share, 100 ms more for a single frame.
export function clipLoopMs(clip: FrameClip): number {
  const last = clip.frames[clip.frames.length - 1]!.timestampMs;
  if (clip.frames.length === 1) return last + 16 + 100;
  return last + Math.max(16, last / (clip.frames.length - 1));
}
