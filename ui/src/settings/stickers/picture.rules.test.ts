import { describe, expect, it } from "vitest";
import { isPicture, mayUseUnchanged } from "./picture.rules";

describe("a picture used unchanged", () => {
  const png = { type: "image/png", size: 300_000, width: 400, height: 400 };
  it.each([
    ["a 400 × 400 PNG of 300 KB", png, true],
    ["the same as WebP", { ...png, type: "image/webp" }, true],
    ["the same as JPEG", { ...png, type: "image/jpeg" }, false],
    ["a GIF", { ...png, type: "image/gif" }, false],
    ["524,288 bytes", { ...png, size: 524_288 }, true],
    ["524,289 bytes", { ...png, size: 524_289 }, false],
    ["a longer side of 256", { ...png, width: 256, height: 40 }, true],
    ["a longer side of 255", { ...png, width: 40, height: 255 }, false],
    ["a longer side of 512", { ...png, width: 300, height: 512 }, true],
    ["a longer side of 513", { ...png, width: 513, height: 300 }, false],
  ])("%s: %s", (_, facts, unchanged) => expect(mayUseUnchanged(facts)).toBe(unchanged));

  it.each([
    ["image/png", true],
    ["image/jpeg", true],
    ["video/webm", false],
    ["application/x-tgsticker", false],
  ])("%s goes on the crop stage: %s", (type, shown) => expect(isPicture(type)).toBe(shown));
});
