// The crop rectangle on a picture, in picture pixels: moved and resized only within the
// picture, never smaller than 16 pixels a side (or the picture, when that is smaller).

export interface Size {
  width: number;
  height: number;
}

export interface Crop extends Size {
  x: number;
  y: number;
}

export type Corner = "nw" | "ne" | "sw" | "se";

const minCropSide = 16;

const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), high);
const minSide = (side: number) => Math.min(minCropSide, side);

export const wholeCrop = ({ width, height }: Size): Crop => ({ x: 0, y: 0, width, height });

export function moveCrop(crop: Crop, dx: number, dy: number, picture: Size): Crop {
  return {
    ...crop,
    x: Math.round(clamp(crop.x + dx, 0, picture.width - crop.width)),
    y: Math.round(clamp(crop.y + dy, 0, picture.height - crop.height)),
  };
}

// The dragged corner follows the pointer; the opposite one stays where it is.
export function resizeCrop(crop: Crop, corner: Corner, dx: number, dy: number, picture: Size): Crop {
  let left = crop.x;
  let top = crop.y;
  let right = crop.x + crop.width;
  let bottom = crop.y + crop.height;
  const [wide, tall] = [minSide(picture.width), minSide(picture.height)];
  if (corner === "nw" || corner === "sw") left = clamp(left + dx, 0, right - wide);
  else right = clamp(right + dx, left + wide, picture.width);
  if (corner === "nw" || corner === "ne") top = clamp(top + dy, 0, bottom - tall);
  else bottom = clamp(bottom + dy, top + tall, picture.height);
  const x = Math.round(left);
  const y = Math.round(top);
  return { x, y, width: Math.round(right) - x, height: Math.round(bottom) - y };
}

const arrows: Record<string, [number, number]> = {
  ArrowLeft: [-1, 0],
  ArrowRight: [1, 0],
  ArrowUp: [0, -1],
  ArrowDown: [0, 1],
};

// An arrow key moves the rectangle by 1 % of the picture's longer side (10 % with Shift); with
// Alt it resizes it from the lower right corner. Other keys give null.
export function cropByKey(
  crop: Crop,
  key: string,
  { shift, alt }: { shift: boolean; alt: boolean },
  picture: Size,
): Crop | null {
  const arrow = arrows[key];
  if (!arrow) return null;
  const step = Math.max(1, Math.round(Math.max(picture.width, picture.height) * (shift ? 0.1 : 0.01)));
  const [dx, dy] = [arrow[0] * step, arrow[1] * step];
  return alt ? resizeCrop(crop, "se", dx, dy, picture) : moveCrop(crop, dx, dy, picture);
}
