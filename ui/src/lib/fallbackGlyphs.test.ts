// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { warmFallbackGlyphs } from "./fallbackGlyphs";

describe("warmFallbackGlyphs", () => {
  beforeEach(() => vi.useFakeTimers({ toFake: ["setTimeout", "requestAnimationFrame"] }));
  afterEach(() => vi.useRealTimers());

  it("lays the characters out once, after the frame, and leaves nothing in the document", () => {
    const appended = vi.spyOn(document.body, "append");
    const before = document.body.innerHTML;
    warmFallbackGlyphs();
    warmFallbackGlyphs();
    expect(appended).not.toHaveBeenCalled();
    vi.runAllTimers();
    expect(appended).toHaveBeenCalledTimes(1);
    const box = appended.mock.calls[0]?.[0] as HTMLElement;
    expect(box.getAttribute("aria-hidden")).toBe("true");
    expect(box.textContent).toContain("✓");
    expect(document.body.innerHTML).toBe(before);
  });
});
