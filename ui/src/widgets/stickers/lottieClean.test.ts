import { describe, expect, it } from "vitest";
import { cleanLottie, lottieDepthLimit } from "./lottieClean";

// A document whose layers hold `levels` more nested objects, the innermost carrying an `x`.
function nested(levels: number): Record<string, unknown> {
  let inner: Record<string, unknown> = { x: "thisComp.layer(1)", keep: 1 };
  for (let n = 0; n < levels; n++) inner = { k: inner };
  return { layers: [inner] };
}

function depthOfX(doc: unknown): boolean {
  return JSON.stringify(doc).includes('"x":"');
}

describe("cleanLottie", () => {
  it.each([
    ["not an object", "text"],
    ["a list", [{ layers: [] }]],
    ["null", null],
    ["no layers", { v: "5.7" }],
    ["layers not a list", { layers: {} }],
  ])("refuses %s", (_name, input) => {
    expect(cleanLottie(input)).toBeNull();
  });

  it("keeps only embedded images among the assets, and marks them embedded", () => {
    const cleaned = cleanLottie({
      layers: [],
      assets: [
        { id: "a", p: "data:image/png;base64,AAAA", u: "images/", e: 0 },
        { id: "b", p: "https://tracker.example/pixel.png", u: "" },
        { id: "c", p: "img_0.png", u: "/home/user/" },
        { id: "d", p: "data:text/html,<script>", u: "" },
        { id: "comp", layers: [] },
        { id: "e", p: 7 },
      ],
    });
    expect(cleaned?.assets).toEqual([
      { id: "a", p: "data:image/png;base64,AAAA", u: "", e: 1 },
      { id: "comp", layers: [] },
      { id: "e", p: 7 },
    ]);
  });

  it("removes the path of every font", () => {
    const cleaned = cleanLottie({
      layers: [],
      fonts: { list: [{ fName: "Inter", fPath: "https://fonts.example/inter.css" }, { fName: "Mono" }] },
    });
    expect(cleaned?.fonts).toEqual({ list: [{ fName: "Inter" }, { fName: "Mono" }] });
  });

  it("removes string expressions at every depth, keeping other fields named x", () => {
    const cleaned = cleanLottie({
      layers: [{ ks: { p: { k: [0, 0], x: "wiggle(1,2)" }, x: 3 }, shapes: [[{ x: "time" }]] }],
    });
    expect(cleaned?.layers).toEqual([{ ks: { p: { k: [0, 0] }, x: 3 }, shapes: [[{}]] }]);
  });

  it.each([
    [lottieDepthLimit - 3, true],
    [lottieDepthLimit - 2, false],
    [lottieDepthLimit + 40, false],
  ])("with %i nested levels under the layers: played %s", (levels, played) => {
    const cleaned = cleanLottie(nested(levels));
    if (played) expect(depthOfX(cleaned)).toBe(false);
    else expect(cleaned).toBeNull();
  });

  it("leaves its input as it was", () => {
    const input = { layers: [{ x: "time" }], assets: [{ p: "a.png" }] };
    cleanLottie(input);
    expect(input).toEqual({ layers: [{ x: "time" }], assets: [{ p: "a.png" }] });
  });
});
