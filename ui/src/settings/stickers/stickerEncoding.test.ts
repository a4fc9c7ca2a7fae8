import { describe, expect, it } from "vitest";
import { canvasSize, makeSticker, stickerScales, type StickerType } from "./stickerEncoding";
import type { Size } from "./crop.rules";

// A stand-in encoder: each answer's size comes from a table by type, quality and scale, and
// every request is written down.
function fakeEncoder(
  sizeOf: (type: StickerType, quality: number | undefined, width: number) => number,
  writes?: string,
) {
  const asked: string[] = [];
  const encode = async (size: Size, type: StickerType, quality?: number) => {
    asked.push(`${type.slice(6)} ${size.width}×${size.height}${quality === undefined ? "" : ` ${quality}`}`);
    return new Blob([new Uint8Array(sizeOf(type, quality, size.width))], { type: writes ?? type });
  };
  return { asked, encode };
}

const crop = { width: 800, height: 400 };

describe("sticker scales", () => {
  it("fall by 0.85 while at least 0.5", () => {
    expect(stickerScales().map((s) => s.toFixed(4))).toEqual(["1.0000", "0.8500", "0.7225", "0.6141", "0.5220"]);
  });

  it.each([
    [{ width: 800, height: 400 }, 1, { width: 512, height: 256 }],
    [{ width: 100, height: 300 }, 0.85, { width: 145, height: 435 }],
    [{ width: 5000, height: 2 }, 0.5, { width: 256, height: 1 }],
  ])("a %j crop at %s is drawn at %j", (size, scale, drawn) => expect(canvasSize(size, scale)).toEqual(drawn));
});

describe("making a sticker", () => {
  it("takes the first WebP that fits", async () => {
    const { asked, encode } = fakeEncoder((_, quality) => (quality === 0.8 ? 524_288 : 600_000));
    const made = await makeSticker(crop, encode);
    expect(made?.name).toBe("sticker.webp");
    expect(made?.blob.size).toBe(524_288);
    expect(asked).toEqual(["webp 512×256 0.92", "webp 512×256 0.8"]);
  });

  it("falls back to PNG, then to smaller scales", async () => {
    const { asked, encode } = fakeEncoder((type, _, width) => (type === "image/png" && width < 400 ? 1000 : 524_289));
    const made = await makeSticker(crop, encode);
    expect(made?.name).toBe("sticker.png");
    expect(asked).toEqual([
      "webp 512×256 0.92",
      "webp 512×256 0.8",
      "webp 512×256 0.65",
      "png 512×256",
      "webp 435×218 0.92",
      "webp 435×218 0.8",
      "webp 435×218 0.65",
      "png 435×218",
      "webp 370×185 0.92",
      "webp 370×185 0.8",
      "webp 370×185 0.65",
      "png 370×185",
    ]);
  });

  it("takes the PNG path when the engine writes another type for WebP", async () => {
    const { asked, encode } = fakeEncoder((_, __, width) => (width < 400 ? 1000 : 600_000), "image/png");
    const made = await makeSticker(crop, encode);
    expect(made?.name).toBe("sticker.png");
    expect(made?.blob.type).toBe("image/png");
    expect(asked).toEqual(["webp 512×256 0.92", "png 512×256", "png 435×218", "png 370×185"]);
  });

  it("gives nothing when no scale fits", async () => {
    const { asked, encode } = fakeEncoder(() => 524_289);
    expect(await makeSticker(crop, encode)).toBeNull();
    expect(asked.filter((line) => line.startsWith("png"))).toEqual([
      "png 512×256",
      "png 435×218",
      "png 370×185",
      "png 314×157",
      "png 267×134",
    ]);
  });

  it("goes on past an encoding that failed", async () => {
    const encode = async (_: Size, type: StickerType, quality?: number) =>
      quality === 0.92 ? null : new Blob([new Uint8Array(10)], { type });
    expect((await makeSticker(crop, encode))?.name).toBe("sticker.webp");
  });
});
