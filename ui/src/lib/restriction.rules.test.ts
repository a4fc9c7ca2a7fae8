import { describe, expect, it } from "vitest";
import { restrictionText, sendRestriction, type Moderation } from "./restriction.rules";

const now = Date.parse("2026-01-01T10:00:00Z");

describe("sendRestriction", () => {
  it.each([
    ["no record", null, false, "none"],
    ["may send", { can_send: true, permissions: { send: "admins" } }, false, "none"],
    [
      "restricted until later",
      { can_send: false, restricted_until: "2026-01-01T12:00:00Z" },
      false,
      "restricted:2026-01-01T12:00:00.000Z",
    ],
    ["restricted forever", { can_send: false, restricted_until: "9999-12-31T00:00:00Z" }, false, "restricted:forever"],
    ["admins only", { can_send: false, permissions: { send: "admins" } }, false, "admins"],
    ["a past restriction", { can_send: false, restricted_until: "2025-01-01T00:00:00Z" }, false, "none"],
    [
      "admins only for a moderator is another reason",
      { can_send: false, permissions: { send: "admins" }, can_moderate: true },
      false,
      "other",
    ],
  ] as Array<[string, Moderation | null, boolean, string]>)("%s", (_name, moderation, canModerate, expected) => {
    const found = sendRestriction(moderation, canModerate, now);
    const shown =
      found.kind === "restricted"
        ? `restricted:${found.until === null ? "forever" : new Date(found.until).toISOString()}`
        : found.kind;
    expect(shown).toBe(expected);
  });

  it.each([
    ["admins", { kind: "admins" } as const, "mod.onlyAdmins"],
    ["forever", { kind: "restricted", until: null } as const, "mod.cantSendLifted"],
    ["until", { kind: "restricted", until: now } as const, "mod.cantSendUntil"],
    ["other", { kind: "other" } as const, "mod.cantSend"],
  ])("text for %s", (_name, restriction, key) => {
    expect(restrictionText(restriction, () => "x")?.key).toBe(key);
  });
});
