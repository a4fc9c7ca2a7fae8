// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { applyTheme } from "./themeStore";

type Rgba = [number, number, number, number];

describe("the window's background", () => {
  let taken: Rgba[];

  beforeEach(() => {
    taken = [];
    (globalThis as { __zelto?: unknown }).__zelto = {
      window: {
        setBackgroundColor: (colour: Rgba) => {
          taken.push(colour);
          return Promise.resolve();
        },
      },
    };
  });

  afterEach(() => {
    delete (globalThis as { __zelto?: unknown }).__zelto;
    document.documentElement.style.removeProperty("--surface");
    vi.restoreAllMocks();
  });

  it("takes the surface colour once the style sheet applies, when it did not yet at start", async () => {
    vi.spyOn(document, "readyState", "get").mockReturnValue("loading");
    applyTheme();
    await Promise.resolve();
    expect(taken).toEqual([]);

    document.documentElement.style.setProperty("--surface", "#131313");
    window.dispatchEvent(new Event("load"));
    await vi.waitFor(() => expect(taken).toEqual([[19, 19, 19, 255]]));
  });
});
