import { describe, expect, it } from "vitest";
import { clipCodec, clipLoopMs, FrameClipError, readFrameClip } from "./frameClip";

interface FrameParts {
  at: number;
  flags?: number;
  picture?: number[];
  alpha?: number[];
}

// Builds a clip the way the native side writes one, big-endian throughout.
function clipBytes(
  codec: number,
  width: number,
  height: number,
  frames: FrameParts[],
  count = frames.length,
): Uint8Array {
  const bytes: number[] = [codec, width >> 8, width & 255, height >> 8, height & 255, count >> 8, count & 255];
  const u32 = (value: number) =>
    bytes.push((value >>> 24) & 255, (value >>> 16) & 255, (value >>> 8) & 255, value & 255);
  for (const { at, flags = 3, picture = [1, 2], alpha = [3] } of frames) {
    u32(at);
    bytes.push(flags);
    u32(picture.length);
    u32(alpha.length);
    bytes.push(...picture, ...alpha);
  }
  return new Uint8Array(bytes);
}

function reason(bytes: Uint8Array): string | null {
  try {
    readFrameClip(bytes);
    return null;
  } catch (error) {
    return error instanceof FrameClipError ? error.reason : String(error);
  }
}

describe("readFrameClip", () => {
  it("reads the header and every frame's chunks", () => {
    const clip = readFrameClip(
      clipBytes(1, 512, 300, [
        { at: 0, picture: [9, 8, 7], alpha: [6] },
        { at: 70_000, flags: 2, picture: [5], alpha: [] },
      ]),
    );
    expect(clip).toMatchObject({ codec: "vp9", width: 512, height: 300 });
    expect(clip.frames.map((f) => [f.timestampMs, f.pictureKey, f.alphaKey, [...f.picture], [...f.alpha]])).toEqual([
      [0, true, true, [9, 8, 7], [6]],
      [70_000, false, true, [5], []],
    ]);
    expect(clipCodec(clip)).toBe("vp09.00.10.08");
  });

  it.each([0, 2, 255])("takes codec byte %i for VP8", (codec) => {
    expect(clipCodec(readFrameClip(clipBytes(codec, 1, 1, [{ at: 0 }])))).toBe("vp8");
  });

  const whole = clipBytes(0, 64, 64, [{ at: 0 }, { at: 40 }]);
  it.each([
    ["an empty file", new Uint8Array(), "short"],
    ["a cut header", whole.subarray(0, 6), "short"],
    ["a cut frame header", whole.subarray(0, 7 + 12), "short"],
    ["a cut picture chunk", whole.subarray(0, 7 + 13 + 1), "short"],
    ["a cut alpha chunk", whole.subarray(0, whole.length - 1), "short"],
    ["more frames counted than present", clipBytes(0, 64, 64, [{ at: 0 }], 2), "short"],
    ["no frames", clipBytes(0, 64, 64, []), "unplayable"],
    ["a first picture that is no key frame", clipBytes(0, 64, 64, [{ at: 0, flags: 2 }]), "unplayable"],
    ["a first alpha that is no key frame", clipBytes(0, 64, 64, [{ at: 0, flags: 1 }]), "unplayable"],
    ["no width", clipBytes(0, 0, 64, [{ at: 0 }]), "unplayable"],
    ["no height", clipBytes(0, 64, 0, [{ at: 0 }]), "unplayable"],
    ["a whole clip", whole, null],
  ])("%s: %s", (_name, bytes, expected) => {
    expect(reason(bytes)).toBe(expected);
  });

  it("reads a clip lying inside a larger buffer", () => {
    const inner = clipBytes(0, 2, 2, [{ at: 0 }]);
    const outer = new Uint8Array(inner.length + 5);
    outer.set(inner, 5);
    expect(readFrameClip(outer.subarray(5)).width).toBe(2);
  });
});

describe("clipLoopMs", () => {
  const loop = (stamps: number[]) =>
    clipLoopMs(
      readFrameClip(
        clipBytes(
          0,
          1,
          1,
          stamps.map((at) => ({ at })),
        ),
      ),
    );
  it.each([
    [[0, 40, 80, 120], 160],
    [[0, 10, 20], 36],
    [[0], 116],
  ])("frames at %j loop every %i ms", (stamps, ms) => {
    expect(loop(stamps)).toBe(ms);
  });
});
