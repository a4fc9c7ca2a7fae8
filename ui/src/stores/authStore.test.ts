import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeNative, installMemoryStorage, settle, type FakeNative } from "../testing/fakeNative";

type AuthModule = typeof import("./authStore");
type LanguageModule = typeof import("../i18n");

let native: FakeNative;
let storage: Map<string, string>;
let auth: AuthModule;
let i18n: LanguageModule;

const me = (locale: "ar" | "en") => ({ id: "u1", username: "ana", display_name: "Ana", locale });

async function load(stored: Record<string, string> = {}) {
  vi.resetModules();
  storage = installMemoryStorage(stored);
  native = installFakeNative();
  auth = await import("./authStore");
  i18n = await import("../i18n");
}

beforeEach(() => load());
afterEach(() => vi.unstubAllGlobals());

describe("boot", () => {
  it.each([
    ["signed in", { kind: "signed_in", me: me("en") }],
    ["needing a code", { kind: "needs_code" }],
    ["signed out after the session ended", { kind: "signed_out", reason: "session_ended" }],
  ])("shows the restored state when %s", async (_what, state) => {
    native.answer("auth_restore", state);
    await auth.boot();
    expect(auth.authStore.get().phase).toEqual({ kind: "ready", auth: state });
  });

  it("takes the restored account's language before showing it", async () => {
    native.answer("auth_restore", { kind: "must_change_password", me: me("ar"), needs_current: false });
    const seen: string[] = [];
    auth.authStore.subscribe(() => seen.push(`${auth.authStore.get().phase.kind} ${i18n.currentLanguage()}`));
    await auth.boot();
    expect(seen).toEqual(["ready ar"]);
    expect(storage.get("qz.lang")).toBe("ar");
  });

  it.each([
    ["a native error", { code: "network.offline", request_id: null }, "network.offline"],
    ["a shell text", "Command auth_restore not allowed", "client.ipc"],
  ])("stops on the boot screen after %s", async (_what, rejection, code) => {
    native.fail("auth_restore", rejection);
    await auth.boot();
    expect(auth.authStore.get().phase).toEqual({ kind: "restore_failed", code });
  });

  it.each(["en", "ar"] as const)("makes the first screen's dates in %s while the restore is out", async (lang) => {
    await load({ "qz.lang": lang });
    vi.useFakeTimers();
    try {
      const restore = native.hold("auth_restore");
      const made = vi.spyOn(Intl, "DateTimeFormat");
      const booting = auth.boot();
      vi.advanceTimersByTime(0);
      expect(made.mock.calls.map(([locale]) => locale)).toContain(i18n.regionalLocale(lang));
      made.mockRestore();
      restore.resolve({ kind: "signed_out", reason: null });
      await booting;
    } finally {
      vi.useRealTimers();
    }
  });

  it("ignores the watcher's events until the restore has answered", async () => {
    const restore = native.hold("auth_restore");
    auth.listenToAuth();
    const booting = auth.boot();
    await settle();
    native.emit("qz://auth", { kind: "signed_out", reason: null });
    expect(auth.authStore.get().phase).toEqual({ kind: "booting" });
    restore.resolve({ kind: "signed_in", me: me("en") });
    await booting;
    native.emit("qz://auth", { kind: "signed_out", reason: "session_ended" });
    expect(auth.authStore.get().phase).toEqual({
      kind: "ready",
      auth: { kind: "signed_out", reason: "session_ended" },
    });
  });
});

describe("sign out", () => {
  it("applies the answer and sends erase false unless asked", async () => {
    native.answer("auth_sign_out", { kind: "signed_out", reason: null });
    await auth.signOut();
    expect(native.argsOf("auth_sign_out")).toEqual([{ erase: false }]);
    expect(auth.currentAuth()).toEqual({ kind: "signed_out", reason: null });
  });

  it("still signs out on the page when the command fails", async () => {
    auth.applyAuth({ kind: "signed_in", me: me("en") } as never);
    native.fail("auth_sign_out", { code: "network.offline", request_id: null });
    await auth.signOut(true);
    expect(auth.currentAuth()).toEqual({ kind: "signed_out", reason: null });
  });
});

describe("last login", () => {
  it("starts from local storage and is remembered there", async () => {
    await load({ "qz.lastEmail": "ana@corp.example" });
    expect(auth.authStore.get().lastEmail).toBe("ana@corp.example");
    auth.rememberEmail("ana.b");
    expect(storage.get("qz.lastEmail")).toBe("ana.b");
    expect(auth.authStore.get().lastEmail).toBe("ana.b");
  });

  it("starts empty when storage is refused", async () => {
    vi.resetModules();
    installMemoryStorage({ "qz.lastEmail": "x@y.z" }, true);
    installFakeNative();
    const fresh = await import("./authStore");
    expect(fresh.authStore.get().lastEmail).toBe("");
    expect(() => fresh.rememberEmail("ana")).not.toThrow();
    expect(fresh.authStore.get().lastEmail).toBe("ana");
  });
});
