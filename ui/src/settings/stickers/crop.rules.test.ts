import { describe, expect, it } from "vitest";
import { cropByKey, moveCrop, resizeCrop, wholeCrop, type Corner, type Crop } from "./crop.rules";

const picture = { width: 400, height: 300 };
const crop: Crop = { x: 100, y: 100, width: 200, height: 100 };

describe("moving the crop", () => {
  it.each([
    ["within the picture", 10, -20, { ...crop, x: 110, y: 80 }],
    ["past the left and top edges", -500, -500, { ...crop, x: 0, y: 0 }],
    ["past the right and bottom edges", 500, 500, { ...crop, x: 200, y: 200 }],
  ])("%s", (_, dx, dy, moved) => expect(moveCrop(crop, dx, dy, picture)).toEqual(moved));

  it("the whole picture cannot move", () => {
    expect(moveCrop(wholeCrop(picture), 30, 30, picture)).toEqual({ x: 0, y: 0, width: 400, height: 300 });
  });
});

describe("resizing the crop from a corner", () => {
  it.each<[string, Corner, number, number, Crop]>([
    ["the lower right grows", "se", 50, 50, { x: 100, y: 100, width: 250, height: 150 }],
    ["the lower right stops at the picture", "se", 500, 500, { x: 100, y: 100, width: 300, height: 200 }],
    ["the upper left stops at the picture", "nw", -500, -500, { x: 0, y: 0, width: 300, height: 200 }],
    ["the upper left keeps 16 pixels", "nw", 500, 500, { x: 284, y: 184, width: 16, height: 16 }],
    ["the lower right keeps 16 pixels", "se", -500, -500, { x: 100, y: 100, width: 16, height: 16 }],
    ["the upper right", "ne", 20, -20, { x: 100, y: 80, width: 220, height: 120 }],
    ["the lower left", "sw", -20, 20, { x: 80, y: 100, width: 220, height: 120 }],
  ])("%s", (_, corner, dx, dy, resized) => expect(resizeCrop(crop, corner, dx, dy, picture)).toEqual(resized));

  it("a picture narrower than 16 pixels keeps its whole width", () => {
    const thin = { width: 10, height: 300 };
    expect(resizeCrop(wholeCrop(thin), "se", -500, -500, thin)).toEqual({ x: 0, y: 0, width: 10, height: 16 });
  });
});

describe("the crop by keyboard", () => {
  const plain = { shift: false, alt: false };
  it.each([
    ["ArrowRight moves 1 % of the longer side", "ArrowRight", plain, { ...crop, x: 104 }],
    ["Shift+ArrowLeft moves 10 %", "ArrowLeft", { shift: true, alt: false }, { ...crop, x: 60 }],
    ["ArrowDown", "ArrowDown", plain, { ...crop, y: 104 }],
    ["Shift+ArrowDown stops at the edge", "ArrowDown", { shift: true, alt: false }, { ...crop, y: 140 }],
    ["Alt+ArrowRight widens from the lower right", "ArrowRight", { shift: false, alt: true }, { ...crop, width: 204 }],
    ["Alt+Shift+ArrowUp shortens from the lower right", "ArrowUp", { shift: true, alt: true }, { ...crop, height: 60 }],
  ])("%s", (_, key, modifiers, next) => expect(cropByKey(crop, key, modifiers, picture)).toEqual(next));

  it("other keys leave it to the page", () => {
    expect(cropByKey(crop, "Enter", plain, picture)).toBeNull();
  });

  it("a small picture still moves by a whole pixel", () => {
    const small = { width: 40, height: 40 };
    expect(cropByKey({ x: 0, y: 0, width: 20, height: 20 }, "ArrowRight", plain, small)?.x).toBe(1);
  });
});
