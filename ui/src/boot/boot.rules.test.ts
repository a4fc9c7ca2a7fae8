import { describe, expect, it } from "vitest";
import { restoreLooksOffline, restoreOffersSignOut } from "./boot.rules";

describe("a failed restore", () => {
  it.each([
    ["network.offline", true, true],
    ["network.timeout", true, true],
    ["server.error", true, true],
    ["server.internal", false, true],
    ["client.storage", false, true],
    ["client.config", false, false],
    ["client.ipc", false, true],
  ])("%s reads as offline: %s, offers sign-out: %s", (code, offline, signOut) => {
    expect([restoreLooksOffline(code), restoreOffersSignOut(code)]).toEqual([offline, signOut]);
  });
});
