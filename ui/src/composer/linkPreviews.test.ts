import { describe, expect, it, vi } from "vitest";
import { PreviewCache, previewCacheSize, previewWithin } from "./linkPreviews";

describe("PreviewCache", () => {
  it("asks once per link and forgets the oldest beyond the limit", async () => {
    const fetch = vi.fn(async (link: string) => ({ title: link }));
    const cache = new PreviewCache(fetch);
    expect(await cache.get("https://a.test")).toEqual({ title: "https://a.test" });
    await cache.get("https://a.test");
    expect(fetch).toHaveBeenCalledOnce();
    for (let i = 0; i < previewCacheSize; i += 1) await cache.get(`https://n${i}.test`);
    fetch.mockClear();
    await cache.get("https://a.test");
    expect(fetch).toHaveBeenCalledOnce();
  });

  it("a failed look-up answers no preview", async () => {
    const cache = new PreviewCache(async () => {
      throw new Error("offline");
    });
    expect(await cache.get("https://a.test")).toBeNull();
  });
});

describe("previewWithin", () => {
  const never = () => new Promise<void>(() => undefined);
  const now = () => Promise.resolve();
  it.each([
    ["a preview in time goes with the message", Promise.resolve({ title: "t" }), never, { title: "t" }],
    ["a late preview is left out", new Promise<unknown>(() => undefined), now, null],
    ["no preview answer is none", Promise.resolve(null), never, null],
  ])("%s", async (_name, answer, wait, result) => {
    expect(await previewWithin(answer, 1500, wait)).toEqual(result);
  });
});
