import { describe, expect, it } from "vitest";
import { cellInk, isDrawn, type Cell } from "./drawnEmoji";

// A cell of `size` pixels with ink in the given columns, of one colour.
function cell(size: number, columns: number[], colour: [number, number, number] = [200, 120, 0]): Cell {
  const pixels = new Uint8ClampedArray(size * size * 4);
  for (let y = 4; y < size - 4; y += 1) for (const x of columns) pixels.set([...colour, 255], (y * size + x) * 4);
  return { pixels, size };
}

const span = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

describe("cellInk", () => {
  it("measures the ink's width and tells cells apart", () => {
    const a = cellInk(cell(32, span(6, 25)));
    expect(a.width).toBe(20);
    expect(cellInk(cell(32, span(6, 25))).digest).toBe(a.digest);
    expect(cellInk(cell(32, span(6, 25), [0, 0, 0])).digest).not.toBe(a.digest);
    expect(cellInk(cell(32, [])).width).toBe(0);
  });
});

describe("isDrawn", () => {
  const box = cellInk(cell(32, [8, 9, 22, 23], [0, 0, 0]));
  it.each([
    ["an emoji of the font", cellInk(cell(32, span(6, 25))), true],
    ["the missing-glyph box", cellInk(cell(32, [8, 9, 22, 23], [0, 0, 0])), false],
    ["nothing at all", cellInk(cell(32, [])), false],
    ["a sequence drawn as its two parts", cellInk(cell(64, span(4, 45))), false],
  ])("%s: %s", (_, ink, drawn) => expect(isDrawn(ink, box, 20)).toBe(drawn));
});
