import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeNative, settle, type FakeNative } from "../testing/fakeNative";
import { compareVersions, parseVersion } from "../lib/version";

type UpdateModule = typeof import("./updateStore");

let native: FakeNative;
let update: UpdateModule;
// When each update_check was sent, in fake milliseconds since the test began.
let checkTimes: number[];
let start: number;

beforeEach(async () => {
  vi.useFakeTimers();
  vi.resetModules();
  native = installFakeNative();
  start = Date.now();
  checkTimes = [];
  native.fail("update_check", { code: "network.offline", request_id: null });
  update = await import("./updateStore");
});

afterEach(() => {
  update.stopUpdateSchedule();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

function answerChecks(answer: unknown | null) {
  const reply = () => {
    checkTimes.push(Date.now() - start);
    if (answer === null) throw { code: "network.offline", request_id: null };
    return answer;
  };
  native.answer("update_check", reply);
}

describe("version texts", () => {
  it.each([
    ["1.4.0", [1, 4, 0]],
    ["v1.4.0", [1, 4, 0]],
    [" 10.20.3000 ", [10, 20, 3000]],
    ["1.4", null],
    ["1.4.0.1", null],
    ["12345.0.0", null],
    ["V1.4.0", null],
    ["1.4.x", null],
    ["", null],
  ])("%j reads as %j", (text, version) => {
    expect(parseVersion(text)).toEqual(version);
  });

  it.each([
    ["1.4.0", "1.10.0", -1],
    ["2.0.0", "1.99.99", 1],
    ["v1.2.3", "1.2.3", 0],
    ["1.2", "1.2.3", null],
  ])("%s against %s", (a, b, sign) => {
    const order = compareVersions(a, b);
    expect(order === null ? null : Math.sign(order)).toBe(sign);
  });
});

describe("check", () => {
  it.each([
    [
      "a ready update",
      { current: "1.0.0", version: "1.1.0", critical: false, below: false },
      { ready: "1.1.0", critical: false, status: "idle", current: "1.0.0" },
    ],
    [
      "a ready update while below the required version",
      { current: "1.0.0", version: "1.1.0", critical: false, below: true },
      { ready: "1.1.0", critical: true, status: "idle" },
    ],
    ["a critical update", { current: "1.0.0", version: "1.1.0", critical: true, below: false }, { critical: true }],
    [
      "no update",
      { current: "1.0.0", version: null, critical: false, below: false },
      { ready: null, status: "latest" },
    ],
  ])("keeps %s", async (_what, answer, expected) => {
    answerChecks(answer);
    await update.checkForUpdate();
    expect(update.updateStore.get()).toMatchObject(expected);
    expect(update.updateStore.get().checkedAt).toBe(Date.now());
  });

  it("reports a failed check only as its status", async () => {
    answerChecks(null);
    await update.checkForUpdate();
    expect(update.updateStore.get()).toMatchObject({ status: "failed", checkedAt: null, ready: null });
  });

  it("runs a check asked for during a check right after it, once", async () => {
    const held = native.hold("update_check");
    const first = update.checkForUpdate();
    void update.checkForUpdate();
    void update.checkForUpdate();
    expect(native.argsOf("update_check")).toEqual([{ required: null }]);
    answerChecks({ current: "1.0.0", version: null, critical: false, below: false });
    held.resolve({ current: "1.0.0", version: null, critical: false, below: false });
    await first;
    await settle();
    expect(native.argsOf("update_check")).toHaveLength(2);
  });

  it("does nothing once an update is ready and no newer one is required", async () => {
    answerChecks({ current: "1.0.0", version: "1.1.0", critical: false, below: false });
    await update.checkForUpdate();
    await update.checkForUpdate();
    expect(checkTimes).toEqual([0]);
  });
});

describe("required version", () => {
  it("retries after 60 s, 120 s, 300 s and then every 600 s while checks fail", async () => {
    answerChecks(null);
    update.requireVersion("2.0.0");
    await vi.advanceTimersByTimeAsync(60_000 + 120_000 + 300_000 + 600_000 + 600_000);
    expect(checkTimes).toEqual([0, 60_000, 180_000, 480_000, 1_080_000, 1_680_000]);
  });

  it.each([
    ["three numbers with a leading v", "v2.0.0", "v2.0.0", [{ required: "v2.0.0" }]],
    ["two numbers", "2.0", null, []],
    ["four numbers", "2.0.0.1", null, []],
    ["no version", null, null, []],
  ])("takes %s", async (_what, version, required, checks) => {
    answerChecks({ current: "1.0.0", version: null, critical: false, below: true });
    update.requireVersion(version);
    await settle();
    expect(update.updateStore.get().required).toBe(required);
    expect(native.argsOf("update_check")).toEqual(checks);
  });

  it("stops retrying once the requirement is lifted", async () => {
    answerChecks(null);
    update.requireVersion("2.0.0");
    await settle();
    update.requireVersion(null);
    await vi.advanceTimersByTimeAsync(3_600_000);
    expect(checkTimes).toEqual([0]);
  });

  it("marks a ready update that reaches a new requirement as critical without a check", async () => {
    answerChecks({ current: "1.0.0", version: "1.5.0", critical: false, below: false });
    await update.checkForUpdate();
    update.requireVersion("1.5.0");
    await settle();
    expect(update.updateStore.get()).toMatchObject({ critical: true, required: "1.5.0" });
    expect(checkTimes).toEqual([0]);
  });

  it("checks again when the ready update is below the new requirement", async () => {
    answerChecks({ current: "1.0.0", version: "1.5.0", critical: false, below: false });
    await update.checkForUpdate();
    update.requireVersion("1.6.0");
    await settle();
    expect(update.updateStore.get().critical).toBe(false);
    expect(native.argsOf("update_check")).toEqual([{ required: null }, { required: "1.6.0" }]);
  });

  it("changes nothing for the requirement it already has", async () => {
    answerChecks({ current: "1.0.0", version: null, critical: false, below: false });
    update.requireVersion("2.0.0");
    await settle();
    update.requireVersion("2.0.0");
    await settle();
    expect(checkTimes).toEqual([0]);
  });
});

describe("schedule", () => {
  it("checks 10 s after start and then every 4 hours until stopped", async () => {
    answerChecks({ current: "1.0.0", version: null, critical: false, below: false });
    const stop = update.startUpdateSchedule();
    await vi.advanceTimersByTimeAsync(10_000 + 2 * 14_400_000);
    stop();
    await vi.advanceTimersByTimeAsync(3 * 14_400_000);
    expect(checkTimes).toEqual([10_000, 14_410_000, 28_810_000]);
  });

  it("ignores a failed restart", async () => {
    native.fail("update_restart", "window main not allowed");
    await expect(update.restartIntoUpdate()).resolves.toBeUndefined();
    expect(native.argsOf("update_restart")).toEqual([{}]);
  });
});
