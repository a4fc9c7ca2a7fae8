import { describe, expect, it } from "vitest";
import { avatarTone } from "./avatarTone";

describe("avatarTone", () => {
  it.each([
    ["", 1],
    ["a", 3],
    ["b", 4],
    ["c", 5],
    // Long enough to wrap the signed 32-bit hash, which then turns negative.
    ["zzzzzzzz", 3],
    ["0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5c", 2],
  ])("%j has tone %d", (id, tone) => {
    expect(avatarTone(id)).toBe(tone);
  });
});
