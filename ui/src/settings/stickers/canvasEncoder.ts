// The page's own encoder for a crop: the picture drawn into a canvas of the asked size with
// high-quality smoothing, then written by the engine in the asked type.

import type { Crop } from "./crop.rules";
import type { EncodeAt } from "./stickerEncoding";

export function canvasEncoder(picture: HTMLImageElement, crop: Crop): EncodeAt {
  let canvas: HTMLCanvasElement | null = null;
  // Each size is drawn once, whatever the number of qualities tried on it.
  const drawn = (width: number, height: number) => {
    if (canvas?.width === width && canvas.height === height) return canvas;
    canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d");
    if (!context) return null;
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = "high";
    context.drawImage(picture, crop.x, crop.y, crop.width, crop.height, 0, 0, width, height);
    return canvas;
  };
  return (size, type, quality) =>
    new Promise((resolve) => {
      const target = drawn(size.width, size.height);
      if (!target) return resolve(null);
      try {
        target.toBlob(resolve, type, quality);
      } catch {
        resolve(null);
      }
    });
}
