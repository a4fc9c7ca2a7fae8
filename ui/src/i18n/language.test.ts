import { afterEach, describe, expect, it, vi } from "vitest";

function fakeStorage(initial: Record<string, string>) {
  const values = new Map(Object.entries(initial));
  return {
    getItem: (key: string) => values.get(key) ?? null,
    setItem: (key: string, value: string) => void values.set(key, value),
    removeItem: (key: string) => void values.delete(key),
    values,
  };
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.resetModules();
});

describe("language", () => {
  it.each([
    ["ar", "ar"],
    ["en", "en"],
    ["fr", "en"],
    ["", "en"],
  ])("a stored %j starts the page in %s", async (stored, lang) => {
    vi.stubGlobal("localStorage", fakeStorage({ "qz.lang": stored }));
    const { storedLanguage } = await import("./language");
    expect(storedLanguage()).toBe(lang);
  });

  it("starts in English when storage cannot be read", async () => {
    vi.stubGlobal("localStorage", {
      getItem: () => {
        throw new Error("denied");
      },
    });
    const { storedLanguage } = await import("./language");
    expect(storedLanguage()).toBe("en");
  });

  it("switching to Arabic turns the document right to left at once and remembers it", async () => {
    const storage = fakeStorage({});
    const root = { lang: "en", dir: "ltr" };
    vi.stubGlobal("localStorage", storage);
    vi.stubGlobal("document", { documentElement: root });
    const { languageStore } = await import("./language");
    const seen: string[] = [];
    languageStore.subscribe(() => seen.push(languageStore.lang));
    languageStore.setLang("ar");
    expect(root).toEqual({ lang: "ar", dir: "rtl" });
    expect(storage.values.get("qz.lang")).toBe("ar");
    expect(seen).toEqual(["ar"]);
  });

  it("still switches when the choice cannot be stored", async () => {
    const root = { lang: "en", dir: "ltr" };
    vi.stubGlobal("localStorage", {
      getItem: () => null,
      setItem: () => {
        throw new Error("full");
      },
    });
    vi.stubGlobal("document", { documentElement: root });
    const { languageStore } = await import("./language");
    languageStore.setLang("ar");
    expect(languageStore.lang).toBe("ar");
    expect(root.dir).toBe("rtl");
  });
});
