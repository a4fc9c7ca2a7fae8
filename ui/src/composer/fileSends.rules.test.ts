import { describe, expect, it } from "vitest";
import { fileSends, type StagedItem } from "./fileSends.rules";

const photo = (n: number): StagedItem => ({ token: `p${n}`, name: `p${n}.jpg`, size: 1, preview: true });
const photos = (count: number) => Array.from({ length: count }, (_, i) => photo(i + 1));
const pdf: StagedItem = { token: "pdf", name: "report.pdf", size: 1, preview: false };
const video: StagedItem = { token: "vid", name: "clip.MOV", size: 1, preview: false };

describe("file sends", () => {
  it.each([
    ["one photo", photos(1), [1]],
    ["ten photos are one album", photos(10), [10]],
    ["eleven photos split 6 and 5", photos(11), [6, 5]],
    ["twelve photos split 6 and 6", photos(12), [6, 6]],
    ["twenty-one photos split 7, 7 and 7", photos(21), [7, 7, 7]],
    ["a PDF goes alone after the album", [pdf, ...photos(2)], [2, 1]],
    ["a PDF alone", [pdf], [1]],
    ["a video by its name joins the album", [photo(1), video], [2]],
  ])("%s", (_name, staged, sizes) => {
    expect(fileSends(staged).map((send) => send.files.length)).toEqual(sizes);
  });

  it("keeps the order, the reply on the first send and the caption on the last", () => {
    const sends = fileSends([pdf, ...photos(12)]);
    expect(sends.map((send) => send.files.map((file) => file.token))).toEqual([
      ["p1", "p2", "p3", "p4", "p5", "p6"],
      ["p7", "p8", "p9", "p10", "p11", "p12"],
      ["pdf"],
    ]);
    expect(sends.map((send) => send.withReply)).toEqual([true, false, false]);
    expect(sends.map((send) => send.withCaption)).toEqual([false, false, true]);
  });

  it("sends nothing without files", () => expect(fileSends([])).toEqual([]));
});
