import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

function fakeStorage(initial: Record<string, string>) {
  const values = new Map(Object.entries(initial));
  return {
    getItem: (key: string) => values.get(key) ?? null,
    setItem: (key: string, value: string) => void values.set(key, value),
    removeItem: (key: string) => void values.delete(key),
    values,
  };
}

// Each case imports the modules afresh, with no table but English loaded.
beforeEach(() => vi.resetModules());

afterEach(() => {
  vi.unstubAllGlobals();
  vi.doUnmock("./tables/ar");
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

  it("switching to Arabic shows it once its table is in, right to left, and remembers it", async () => {
    const storage = fakeStorage({});
    const root = { lang: "en", dir: "ltr" };
    vi.stubGlobal("localStorage", storage);
    vi.stubGlobal("document", { documentElement: root });
    const { languageStore } = await import("./language");
    const { t } = await import("./translate");
    const seen: string[] = [];
    languageStore.subscribe(() => seen.push(`${languageStore.lang} ${t("boot.retry")}`));
    const switching = languageStore.setLang("ar");
    // Nothing changes before the table is in: no English in an Arabic layout, no key.
    expect([languageStore.lang, root, storage.values.get("qz.lang"), seen]).toEqual([
      "en",
      { lang: "en", dir: "ltr" },
      undefined,
      [],
    ]);
    await expect(switching).resolves.toBe(true);
    expect(root).toEqual({ lang: "ar", dir: "rtl" });
    expect(storage.values.get("qz.lang")).toBe("ar");
    expect(seen).toEqual(["ar أعد المحاولة"]);
    // Once in, the table stays: the way back and forth is at once.
    void languageStore.setLang("en");
    void languageStore.setLang("ar");
    expect(seen).toEqual(["ar أعد المحاولة", "en Try again", "ar أعد المحاولة"]);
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
    await languageStore.setLang("ar");
    expect(languageStore.lang).toBe("ar");
    expect(root.dir).toBe("rtl");
  });

  it("a table that cannot be loaded keeps the language, and a later try fetches it again", async () => {
    const storage = fakeStorage({ "qz.lang": "en" });
    const root = { lang: "en", dir: "ltr" };
    vi.stubGlobal("localStorage", storage);
    vi.stubGlobal("document", { documentElement: root });
    let reachable = false;
    vi.doMock("./tables/ar", async (original) => {
      if (!reachable) throw new Error("gone");
      return original();
    });
    const { languageStore } = await import("./language");
    await expect(languageStore.setLang("ar")).rejects.toThrow();
    expect([languageStore.lang, root, storage.values.get("qz.lang")]).toEqual(["en", { lang: "en", dir: "ltr" }, "en"]);
    reachable = true;
    await expect(languageStore.setLang("ar")).resolves.toBe(true);
    expect(languageStore.lang).toBe("ar");
  });

  it("a choice made while a table is on its way wins over it", async () => {
    const storage = fakeStorage({});
    vi.stubGlobal("localStorage", storage);
    const { languageStore } = await import("./language");
    const arabic = languageStore.setLang("ar");
    await expect(languageStore.setLang("en")).resolves.toBe(true);
    await expect(arabic).resolves.toBe(false);
    expect([languageStore.lang, storage.values.get("qz.lang")]).toEqual(["en", "en"]);
  });

  it.each([
    ["loads", true, "ar", { lang: "ar", dir: "rtl" }],
    ["cannot be loaded", false, "en", { lang: "en", dir: "ltr" }],
  ])("a start in Arabic whose table %s shows its language only when ready", async (_, reachable, shown, document) => {
    const storage = fakeStorage({ "qz.lang": "ar" });
    const root = { lang: "en", dir: "ltr" };
    vi.stubGlobal("localStorage", storage);
    vi.stubGlobal("document", { documentElement: root });
    vi.doMock("./tables/ar", async (original) => {
      if (!reachable) throw new Error("gone");
      return original();
    });
    const { languageStore } = await import("./language");
    const started = languageStore.start();
    expect([languageStore.lang, root.dir]).toEqual(["en", "ltr"]);
    await (reachable ? expect(started).resolves.toBeUndefined() : expect(started).rejects.toThrow());
    expect([languageStore.lang, root]).toEqual([shown, document]);
    // The choice is kept for the next start.
    expect(storage.values.get("qz.lang")).toBe("ar");
  });

  it("names Arabic in Arabic before its table is in, and shows English, never a key, for the rest", async () => {
    const { translate } = await import("./translate");
    const { hasTable } = await import("./textTables");
    expect(hasTable("ar")).toBe(false);
    expect([translate("ar", "language"), translate("ar", "langAr"), translate("ar", "boot.retry")]).toEqual([
      "اللغة",
      "العربية",
      "Try again",
    ]);
  });
});
