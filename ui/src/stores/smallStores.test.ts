// The stores that events and the signed-in window feed besides the chat and thread stores.

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeNative, installMemoryStorage, settle, type FakeNative } from "../testing/fakeNative";

let native: FakeNative;
beforeEach(() => {
  vi.useFakeTimers();
  vi.resetModules();
  installMemoryStorage();
  native = installFakeNative();
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("end-to-end status", () => {
  const load = () => import("./e2eStatusStore");

  it.each([
    ["ready", "ready", null, { status: "ready", lost: null }],
    ["replaced with no code known", "replaced", null, { status: "replaced", lost: "e2e.device_revoked" }],
    ["replaced after a known loss", "replaced", "e2e.reset", { status: "replaced", lost: "e2e.reset" }],
  ])("reads %s", async (_what, status, lostBefore, expected) => {
    const e2e = await load();
    if (lostBefore) e2e.setLost(lostBefore);
    native.answer("e2e_status", status);
    native.answer("e2e_required", true);
    await e2e.loadE2eStatus();
    expect(e2e.e2eStatusStore.get()).toMatchObject({ ...expected, required: true, unencrypted: false });
  });

  it("marks a server that refuses encryption and still asks whether it is required", async () => {
    const e2e = await load();
    native.fail("e2e_status", { code: "e2e.server_unencrypted", request_id: null });
    native.answer("e2e_required", true);
    await e2e.loadE2eStatus();
    expect(e2e.e2eStatusStore.get()).toMatchObject({ unencrypted: true, status: null, required: true });
  });

  it("keeps what it had after other failures", async () => {
    const e2e = await load();
    native.answer("e2e_status", "ready");
    native.answer("e2e_required", true);
    await e2e.loadE2eStatus();
    native.fail("e2e_status", { code: "network.offline", request_id: null });
    native.fail("e2e_required", "gone");
    await e2e.loadE2eStatus();
    expect(e2e.e2eStatusStore.get()).toMatchObject({ status: "ready", required: true, unencrypted: false });
  });

  it("runs one load at a time", async () => {
    const e2e = await load();
    const status = native.hold("e2e_status");
    const first = e2e.loadE2eStatus();
    const second = e2e.loadE2eStatus();
    expect(second).toBe(first);
    status.resolve("ready");
    await first;
    expect(native.argsOf("e2e_status")).toEqual([{}]);
  });

  it("keeps the held code per chat until cleared, and the loss until recovered", async () => {
    const e2e = await load();
    e2e.setHeld("c1", "e2e.not_ready");
    e2e.setHeld("c2", "e2e.key_changed");
    e2e.clearHeld("c1");
    e2e.setLost("e2e.reset");
    expect(e2e.e2eStatusStore.get()).toMatchObject({ status: "replaced", lost: "e2e.reset" });
    expect([...e2e.e2eStatusStore.get().held]).toEqual([["c2", "e2e.key_changed"]]);
    e2e.recovered();
    e2e.markOffered();
    expect(e2e.e2eStatusStore.get()).toMatchObject({ lost: null, offered: true });
  });
});

describe("upload limits", () => {
  const limits = {
    max_file_bytes: 104_857_600,
    max_voice_bytes: 1_572_864,
    min_voice_ms: 1000,
    max_voice_ms: 330_000,
    blocked_extensions: ["exe"],
    voice_types: ["audio/mp4"],
    max_pending_uploads: 5,
    max_pending_bytes: 1000,
  };

  it("quotes the built-in limits until the server's arrive", async () => {
    const { limitsStore } = await import("./limitsStore");
    expect(limitsStore.get().limits.max_file_bytes).toBe(524_288_000);
    expect(await textParams()).toEqual({ maxFile: "500 MB", maxVoice: "25 MB", maxVoiceMin: "15" });
  });

  it("takes the server's limits and their texts, and keeps them after a failure", async () => {
    const store = await import("./limitsStore");
    native.answer("files_limits", limits);
    await store.loadLimits();
    native.fail("files_limits", { code: "network.offline", request_id: null });
    await store.loadLimits();
    expect(store.limitsStore.get().limits).toEqual(limits);
    expect(await textParams()).toEqual({ maxFile: "100 MB", maxVoice: "1.5 MB", maxVoiceMin: "6" });
  });

  it.each([
    [7200, "2 hours"],
    [172_800, "2 days"],
    [90, "2 minutes"],
    [0, "30 minutes"],
    [null, "30 minutes"],
  ])("sets the edit window of %s seconds as %s and reloads the limits", async (seconds, text) => {
    const store = await import("./limitsStore");
    await store.limitsChanged(seconds);
    expect(await editWindowText()).toBe(text);
    expect(native.argsOf("files_limits")).toEqual([{}]);
  });
});

// The global text parameters as every text lookup sees them.
async function textParams() {
  const { textParam } = await import("../i18n/translate");
  const param = (name: string) => textParam(name, "en");
  return { maxFile: param("maxFile"), maxVoice: param("maxVoice"), maxVoiceMin: param("maxVoiceMin") };
}
async function editWindowText() {
  const { textParam } = await import("../i18n/translate");
  return textParam("editWindow", "en");
}

describe("notices", () => {
  it.each([
    ["error", 6_000],
    ["ok", 1_750],
  ] as const)("dismisses an %s notice after %i ms", async (tone, ms) => {
    const { showToast, toastStore } = await import("./toastStore");
    showToast(tone, "text");
    vi.advanceTimersByTime(ms - 1);
    expect(toastStore.get().toasts).toEqual([{ id: 1, tone, text: "text" }]);
    vi.advanceTimersByTime(1);
    expect(toastStore.get().toasts).toEqual([]);
  });

  it("shows one notice at a time; the old one's dismissal leaves the new one", async () => {
    const { showToast, toastStore } = await import("./toastStore");
    showToast("ok", "first");
    vi.advanceTimersByTime(1_000);
    showToast("error", "second");
    vi.advanceTimersByTime(1_000);
    expect(toastStore.get().toasts).toEqual([{ id: 2, tone: "error", text: "second" }]);
  });
});

describe("shared clock", () => {
  it("ticks every 30 s only while a view uses it", async () => {
    const { nowClock, startUsingNow } = await import("./nowClock");
    const stopA = startUsingNow();
    const stopB = startUsingNow();
    const startedAt = nowClock.get().now;
    vi.advanceTimersByTime(30_000);
    expect(nowClock.get().now).toBe(startedAt + 30_000);
    stopA();
    stopA();
    vi.advanceTimersByTime(30_000);
    expect(nowClock.get().now).toBe(startedAt + 60_000);
    stopB();
    vi.advanceTimersByTime(90_000);
    expect(nowClock.get()).toEqual({ now: startedAt + 60_000, users: 0 });
    startUsingNow();
    expect(nowClock.get().now).toBe(startedAt + 150_000);
    await settle();
  });
});
