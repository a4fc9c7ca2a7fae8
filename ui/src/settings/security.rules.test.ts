import { describe, expect, it } from "vitest";
import {
  deviceRows,
  keyInFours,
  orderSessions,
  readRecoveryCodes,
  signedOutKeyed,
  type EncryptionDevice,
  type SignInSession,
} from "./security.rules";

const session = (id: string, lastUsed: string, current = false): SignInSession => ({
  id,
  current,
  last_used_at: lastUsed,
  device: { id: `device-${id}`, name: id, platform: "linux", app_version: "1.0" },
});

const keyed = (deviceId: string): EncryptionDevice => ({
  device_id: deviceId,
  name: deviceId,
  platform: "linux",
  app_version: "1.0",
  created_at: "2026-01-01T00:00:00Z",
  last_used_at: "2026-05-01T00:00:00Z",
  current: false,
  signed_in: true,
});

describe("signed-in devices", () => {
  it("lists this computer first whatever its last use, then the newest", () => {
    const sessions = [
      session("old", "2026-05-01T10:00:00Z"),
      session("here", "2026-01-01T10:00:00Z", true),
      session("new", "2026-05-20T10:00:00Z"),
      session("unreadable", "soon"),
    ];
    expect(orderSessions(sessions).map((s) => s.id)).toEqual(["here", "new", "old", "unreadable"]);
  });

  it.each([
    ["no encryption devices", [], [null, null]],
    ["one of them holding encrypted chats", [keyed("device-b")], [null, "device-b"]],
    ["an encryption device without a session", [keyed("device-gone")], [null, null]],
  ])("merges %s", (_what, encryption, expected) => {
    const rows = deviceRows([session("a", "2026-05-20T10:00:00Z"), session("b", "2026-05-19T10:00:00Z")], encryption);
    expect(rows.map((row) => row.encryption?.device_id ?? null)).toEqual(expected);
  });
});

describe("two-step", () => {
  it.each([
    ["JBSWY3DPEHPK3PXP", "JBSW Y3DP EHPK 3PXP"],
    ["JBSWY3DPEHPK3PX", "JBSW Y3DP EHPK 3PX"],
    ["JBSW Y3DP", "JBSW Y3DP"],
    ["", ""],
  ])("shows %j as %j", (secret, shown) => expect(keyInFours(secret)).toBe(shown));

  it("keeps the recovery codes in the server's order and drops what is not a code", () => {
    expect(readRecoveryCodes(["b", "a", 3])).toEqual(["b", "a"]);
    expect(readRecoveryCodes({ recovery_codes: ["a"] })).toEqual([]);
  });
});

describe("signed-out computers that hold encrypted chats", () => {
  it("are the encryption devices with no session that are neither this one nor signed in", () => {
    const sessions = [session("here", "2026-05-01T10:00:00Z", true), session("phone", "2026-05-01T10:00:00Z")];
    const devices = [
      keyed("device-here"),
      keyed("device-phone"),
      { ...keyed("gone"), signed_in: false },
      // Signed out, yet its session is still listed: it is shown among the sessions.
      { ...keyed("device-phone"), signed_in: false },
      { ...keyed("this-one"), signed_in: false, current: true },
      { ...keyed("elsewhere"), signed_in: true },
    ];
    expect(signedOutKeyed(sessions, devices).map((d) => d.device_id)).toEqual(["gone"]);
  });
});
