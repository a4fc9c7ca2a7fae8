import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeNative } from "../testing/fakeNative";
import { checkFreshMs } from "./username.rules";
import { UsernameChecks } from "./usernameChecks";

const available = { status: "available", reason: null, can_change: true, blocked: null, changeable_at: null };

describe("username checks", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("asks once for a name while its check runs, and keeps the answer", async () => {
    const native = installFakeNative();
    const held = native.hold("check_username");
    const checks = new UsernameChecks(() => undefined);
    const first = checks.check("nadia");
    const second = checks.check("nadia");
    expect(checks.wants("nadia")).toBe(false);
    held.resolve(available);
    expect(await first).toEqual(available);
    expect(await second).toEqual(available);
    expect(native.argsOf("check_username")).toEqual([{ username: "nadia" }]);
    expect(checks.wants("nadia")).toBe(false);
  });

  it("drops an answer once it is too old to rely on", async () => {
    installFakeNative().answer("check_username", available);
    const checks = new UsernameChecks(() => undefined);
    await checks.check("nadia", () => 1_000);
    expect(checks.fresh("nadia", 1_000 + checkFreshMs - 1)).toEqual(available);
    expect(checks.fresh("nadia", 1_000 + checkFreshMs)).toBeNull();
    expect(checks.wants("nadia")).toBe(true);
  });

  it.each([
    ["route.not_found", true],
    ["client.ipc", true],
    ["client.unhandled", true],
    ["network.offline", false],
  ])("a check failing with %s stops all checking: %s", async (code, stops) => {
    installFakeNative().fail("check_username", { code, request_id: null });
    const checks = new UsernameChecks(() => undefined);
    expect(await checks.check("nadia")).toBeNull();
    expect(checks.unavailable).toBe(stops);
    // Only that name is unknown after a failure of its own; others are still asked about.
    expect(checks.wants("nadia")).toBe(false);
    expect(checks.wants("omar.k")).toBe(!stops);
  });
});
