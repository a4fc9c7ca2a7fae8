// Which emoji the installed colour emoji font draws. An emoji newer than the font comes out as
// the font's empty box, or as its parts side by side; the picker offers neither. Each emoji is
// drawn once into a cell of one canvas and compared with a character no font has.

const cellPx = 32;
const fontPx = 20;
// No font draws a private-use character of the last plane: its cell shows the missing-glyph box.
const missing = "\u{10FFFD}";

export interface Cell {
  // Bytes of the cell's pixels, four a pixel, row after row.
  pixels: Uint8ClampedArray;
  size: number;
}

// What was drawn in a cell: how wide its ink runs, and a digest of its pixels.
export function cellInk(cell: Cell): { width: number; digest: string } {
  let left = cell.size;
  let right = -1;
  let hash = 0;
  for (let y = 0; y < cell.size; y += 1) {
    for (let x = 0; x < cell.size; x += 1) {
      const at = (y * cell.size + x) * 4;
      const alpha = cell.pixels[at + 3];
      if (alpha > 0) {
        left = Math.min(left, x);
        right = Math.max(right, x);
      }
      hash = (Math.imul(hash, 31) + cell.pixels[at] + 7 * cell.pixels[at + 1] + 13 * cell.pixels[at + 2] + alpha) | 0;
    }
  }
  return { width: right < left ? 0 : right - left + 1, digest: String(hash) };
}

// An emoji is drawn when its cell holds ink, not the missing-glyph box, and no wider than one
// emoji (a sequence the font does not know is drawn as its parts).
export function isDrawn(ink: { width: number; digest: string }, box: { digest: string }, emPx: number): boolean {
  return ink.width > 0 && ink.digest !== box.digest && ink.width <= emPx * 1.4;
}

// The emoji of `chars` that the font of `fontFamily` does not draw; none when the page cannot
// draw on a canvas (then nothing is left out).
export function undrawnEmoji(chars: readonly string[], fontFamily: string): Set<string> {
  const all = [missing, ...chars];
  const columns = 64;
  const rows = Math.ceil(all.length / columns);
  const canvas = document.createElement("canvas");
  canvas.width = columns * cellPx;
  canvas.height = rows * cellPx;
  const context = canvas.getContext("2d", { willReadFrequently: true });
  if (!context) return new Set();
  context.font = `${fontPx}px ${fontFamily}`;
  context.textBaseline = "middle";
  context.textAlign = "center";
  context.fillStyle = "#000";
  all.forEach((char, i) =>
    context.fillText(char, (i % columns) * cellPx + cellPx / 2, Math.floor(i / columns) * cellPx + cellPx / 2),
  );
  const image = context.getImageData(0, 0, canvas.width, canvas.height);
  const cellAt = (i: number): Cell => {
    const pixels = new Uint8ClampedArray(cellPx * cellPx * 4);
    const x0 = (i % columns) * cellPx;
    const y0 = Math.floor(i / columns) * cellPx;
    for (let y = 0; y < cellPx; y += 1) {
      const from = ((y0 + y) * canvas.width + x0) * 4;
      pixels.set(image.data.subarray(from, from + cellPx * 4), y * cellPx * 4);
    }
    return { pixels, size: cellPx };
  };
  const box = cellInk(cellAt(0));
  const undrawn = new Set<string>();
  chars.forEach((char, i) => {
    if (!isDrawn(cellInk(cellAt(i + 1)), box, fontPx)) undrawn.add(char);
  });
  return undrawn;
}
