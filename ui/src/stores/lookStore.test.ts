import { afterEach, describe, expect, it, vi } from "vitest";
import { opaqueColour } from "../lib/windowShell";

function fakeRoot() {
  const properties = new Map<string, string>();
  return {
    dataset: {} as Record<string, string>,
    style: { setProperty: (name: string, value: string) => void properties.set(name, value) },
    properties,
  };
}

async function loadWith(stored: Record<string, string>) {
  vi.resetModules();
  const values = new Map(Object.entries(stored));
  vi.stubGlobal("localStorage", {
    getItem: (key: string) => values.get(key) ?? null,
    setItem: (key: string, value: string) => void values.set(key, value),
    removeItem: (key: string) => void values.delete(key),
  });
  const root = fakeRoot();
  vi.stubGlobal("document", { documentElement: root });
  const zoom = vi.fn(() => Promise.resolve(null));
  vi.stubGlobal("__zelto", { webview: { setZoom: zoom } });
  const look = await import("./lookStore");
  look.loadLook();
  look.applyLook();
  return { look, root, values, zoom };
}

afterEach(() => vi.unstubAllGlobals());

describe("lookStore", () => {
  it("applies the stored look to the document", async () => {
    const { root } = await loadWith({ "qz.look": '{"size":1.12,"density":"compact","contrast":"more"}' });
    expect(root.dataset).toEqual({ density: "compact", contrast: "more", motion: "full" });
    expect(root.properties.get("--zoom")).toBe("1.12");
  });

  it("forgets the key when every member is back to its default", async () => {
    const { look, values } = await loadWith({ "qz.look": '{"density":"compact"}' });
    look.setDensity("comfortable");
    expect(values.has("qz.look")).toBe(false);
  });

  it("sets the web view zoom only when the size changes, and not beyond the largest", async () => {
    const { look, zoom } = await loadWith({ "qz.look": '{"size":1.12}' });
    look.stepLookSize(1);
    look.stepLookSize(1);
    look.setSize(1);
    expect(zoom.mock.calls).toEqual([[1.12], [1.25], [1]]);
  });
});

describe("opaqueColour", () => {
  it.each([
    ["#fff", [255, 255, 255, 255]],
    [" #131313", [19, 19, 19, 255]],
    ["rgb(10, 20, 30)", [10, 20, 30, 255]],
    ["transparent", null],
  ])("%j is %j", (text, colour) => {
    expect(opaqueColour(text)).toEqual(colour);
  });
});
