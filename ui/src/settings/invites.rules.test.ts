import { describe, expect, it } from "vitest";
import { canCreateInvite, invitesShown, readInvites, revocableCode } from "./invites.rules";

const code = (extra: Record<string, unknown> = {}) => ({ code: "K7Q2", created_at: "2026-05-01T09:00:00Z", ...extra });

describe("reading the invites", () => {
  it.each([
    ["a malformed answer", null, null],
    ["a left that is not a number", { left: "2", frozen: false, codes: [] }, null],
    ["codes that are not a list", { left: 2, frozen: false, codes: null }, null],
    [
      "an unused code",
      { left: 2, frozen: false, codes: [code({ used_at: null, used_by: null })] },
      {
        left: 2,
        frozen: false,
        codes: [{ code: "K7Q2", createdAt: "2026-05-01T09:00:00Z", used: false, usedByName: null }],
      },
    ],
    [
      "a used code without its person, and a malformed one left out",
      { left: 0, frozen: true, codes: [code({ used_at: "2026-05-02T09:00:00Z", used_by: null }), { code: 7 }] },
      {
        left: 0,
        frozen: true,
        codes: [{ code: "K7Q2", createdAt: "2026-05-01T09:00:00Z", used: true, usedByName: null }],
      },
    ],
    [
      "a code used by someone",
      { left: 1, frozen: false, codes: [code({ used_at: null, used_by: { id: "x", display_name: "Omar" } })] },
      {
        left: 1,
        frozen: false,
        codes: [{ code: "K7Q2", createdAt: "2026-05-01T09:00:00Z", used: true, usedByName: "Omar" }],
      },
    ],
  ])("%s", (_, answer, expected) => {
    expect(readInvites(answer)).toEqual(expected);
  });
});

describe("what the block offers", () => {
  const unused = { code: "K7Q2", createdAt: "", used: false, usedByName: null };
  it.each([
    [{ left: 0, frozen: false, codes: [] }, false, false],
    [{ left: -1, frozen: false, codes: [] }, false, false],
    [{ left: 0, frozen: true, codes: [] }, true, false],
    [{ left: 0, frozen: false, codes: [unused] }, true, false],
    [{ left: 3, frozen: true, codes: [] }, true, false],
    [{ left: 3, frozen: false, codes: [] }, true, true],
  ])("%o: shown %s, new code %s", (invites, shown, create) => {
    expect(invitesShown(invites)).toBe(shown);
    expect(canCreateInvite(invites)).toBe(create);
  });

  it.each([
    [" K7Q2 ", "K7Q2"],
    ["", null],
    ["  ", null],
    [" . ", null],
    ["..", null],
    ["...", "..."],
  ])("revoking %j names %j", (typed, named) => {
    expect(revocableCode(typed)).toBe(named);
  });
});
