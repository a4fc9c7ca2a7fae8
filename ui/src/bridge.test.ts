import { describe, expect, it, vi } from "vitest";
import { announceReady, shellBridge } from "./bridge";

describe("shellBridge", () => {
  it.each([
    ["no bridge", {}, false],
    ["bridge without invoke", { __zelto: {} }, false],
    ["bridge with invoke", { __zelto: { invoke: () => Promise.resolve(null) } }, true],
  ])("%s", (_name, scope, found) => {
    expect(shellBridge(scope as never) !== undefined).toBe(found);
  });
});

describe("announceReady", () => {
  it("invokes window_ready once without arguments", async () => {
    const invoke = vi.fn(() => Promise.resolve(null));
    expect(await announceReady({ invoke })).toBe(true);
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(invoke).toHaveBeenCalledWith("window_ready");
  });

  it("reports a refused call instead of throwing", async () => {
    const invoke = vi.fn(() => Promise.reject({ code: "denied" }));
    expect(await announceReady({ invoke })).toBe(false);
  });

  it("does nothing without a bridge", async () => {
    expect(await announceReady(undefined)).toBe(false);
  });
});
