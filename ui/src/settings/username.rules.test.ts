import { describe, expect, it } from "vitest";
import {
  blockFromCheck,
  blockFromCode,
  blockText,
  checkErrorText,
  localProblem,
  nameErrorText,
  usernameCandidate,
  usernameHint,
  type UsernameCheck,
} from "./username.rules";

const check = (change: Partial<UsernameCheck>): UsernameCheck => ({
  username: "sara",
  status: "available",
  reason: null,
  can_change: true,
  blocked: null,
  changeable_at: null,
  ...change,
});

describe("username candidate and local check", () => {
  it.each([
    ["  @Layla.H  ", "layla.h", null],
    ["ab", "ab", "short"],
    ["everyone", "everyone", "reserved"],
    ["all", "all", "short"],
    ["layla h", "layla h", "chars"],
    ["@@layla", "@layla", "chars"],
    ["laylä", "laylä", "chars"],
    ["a".repeat(16), "a".repeat(16), "long"],
    ["a_b-c.d", "a_b-c.d", null],
  ])("%j is checked as %j: %s", (typed, candidate, problem) => {
    expect(usernameCandidate(typed)).toBe(candidate);
    expect(localProblem(candidate)).toBe(problem);
  });
});

describe("server answers", () => {
  it.each([
    [check({}), null, null],
    [check({ status: "taken" }), "error.user.username_taken", null],
    [check({ status: "invalid", reason: "reserved" }), "username.hintReserved", null],
    [check({ status: "invalid" }), "username.hintChars", null],
    [check({ can_change: false, blocked: "locked" }), null, { kind: "locked", until: null }],
    [
      check({ can_change: false, blocked: "too_soon", changeable_at: "2026-06-01T00:00:00Z" }),
      null,
      { kind: "too_soon", until: "2026-06-01T00:00:00Z" },
    ],
    [check({ can_change: false }), null, null],
  ])("%j reads as error %j and block %j", (answer, error, block) => {
    expect(checkErrorText(answer)).toBe(error);
    expect(blockFromCheck(answer)).toEqual(block);
  });

  const now = Date.parse("2026-05-20T12:00:00Z");
  it.each([
    [{ kind: "too_soon", until: "2026-06-01T00:00:00Z" }, "username.blockedSoon"],
    [{ kind: "too_soon", until: "2026-05-01T00:00:00Z" }, "error.user.username_too_soon"],
    [{ kind: "too_soon", until: null }, "error.user.username_too_soon"],
    [{ kind: "locked", until: "2026-06-01T00:00:00Z" }, "error.user.username_locked"],
  ] as const)("a block %j alerts with %s", (block, key) => expect(blockText(block, now).key).toBe(key));

  it.each([
    ["user.username_too_soon", { kind: "too_soon", until: null }],
    ["user.username_locked", { kind: "locked", until: null }],
    ["user.username_taken", null],
  ])("the refusal %s blocks: %j", (code, block) => expect(blockFromCode(code)).toEqual(block));

  it("reads the generic refusal as the username rule", () => {
    expect(nameErrorText("request.invalid")).toBe("error.user.username_invalid");
    expect(nameErrorText("user.username_held")).toBe("error.user.username_held");
  });
});

describe("hint line", () => {
  it.each([
    [{ problem: "short", checking: true, available: false, error: null }, "username.hintShort"],
    [{ problem: null, checking: true, available: false, error: null }, "username.checking"],
    [{ problem: null, checking: false, available: true, error: null }, "username.available"],
    [{ problem: null, checking: false, available: true, error: "error.user.username_held" }, "username.rules"],
    [{ problem: null, checking: false, available: false, error: null }, "username.rules"],
  ] as const)("%j shows %s", (input, key) => expect(usernameHint(input)).toBe(key));
});
