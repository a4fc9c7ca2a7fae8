import { expect, it } from "vitest";
import { meterLevel } from "./micLevel";

it.each([
  ["silence", [128, 128, 128], 0],
  ["a loud swing is capped at 1", [0, 255, 0, 255], 1],
  ["a quiet swing", [120, 136, 120, 136], 0.25],
  ["no samples", [], 0],
])("the level of %s", (_name, samples, level) => expect(meterLevel(samples)).toBeCloseTo(level));
