import { describe, expect, it } from "vitest";
import { heldTextKey, offersKeyAcceptance } from "./held.rules";
import { autoOffer } from "./offer.rules";
import { normaliseRecoveryWords, pickCheckPositions, recoveryWordsIn } from "./words.rules";

const twelve = "abandon ability able about above absent absorb abstract absurd abuse access accident";

describe("typed recovery words", () => {
  it.each([
    ["single spaces", twelve],
    [
      "capitals and runs of blanks",
      "  ABANDON  Ability\table\nabout above absent absorb abstract absurd abuse access accident ",
    ],
    [
      "commas, full stops and semicolons",
      "abandon, ability. able; about,above absent absorb abstract absurd abuse access accident.",
    ],
    [
      "the Arabic comma",
      "abandon، ability، able، about، above، absent، absorb، abstract، absurd، abuse، access، accident",
    ],
    [
      "the Arabic comma with no blank after it",
      "abandon،ability،able،about،above،absent،absorb،abstract،absurd،abuse،access،accident",
    ],
  ])("read the same with %s", (_how, typed) => {
    expect(normaliseRecoveryWords(typed)).toBe(twelve);
    expect(recoveryWordsIn(typed)).toBe(12);
  });

  it.each([
    ["", 0],
    [" ،, ", 0],
    [twelve.split(" ").slice(0, 11).join(", "), 11],
    [`${twelve} zoo`, 13],
  ])("count %j as %i words", (typed, count) => {
    expect(recoveryWordsIn(typed)).toBe(count);
  });
});

describe("the words asked back at set-up", () => {
  it("are three different positions in order", () => {
    // Always the highest draw: every swap takes the last position.
    expect(pickCheckPositions((range) => range - 1)).toEqual([0, 1, 2]);
    // Always the lowest draw: every position moves one place towards the front.
    expect(pickCheckPositions(() => 0)).toEqual([1, 2, 3]);
    for (let i = 0; i < 50; i += 1) {
      const picked = pickCheckPositions();
      expect(new Set(picked).size).toBe(3);
      expect([...picked].sort((a, b) => a - b)).toEqual(picked);
      expect(picked.every((p) => p >= 0 && p < 12)).toBe(true);
    }
  });
});

describe("the held note", () => {
  it.each([
    ["e2e.key_changed", "e2e.heldKeyChanged"],
    ["e2e.own_key_mismatch", "e2e.heldOwnKeyMismatch"],
    ["e2e.group_mismatch", "e2e.heldGroupMismatch"],
    ["e2e.not_ready", "e2e.heldNotReady"],
    ["anything else", "e2e.heldNotReady"],
  ])("says %s as %s", (code, key) => {
    expect(heldTextKey(code)).toBe(key);
  });

  it.each([
    ["dm", "e2e.key_changed", true],
    ["group", "e2e.key_changed", false],
    ["dm", "e2e.not_ready", false],
  ])("in a %s held for %s offers acceptance: %s", (kind, code, offered) => {
    expect(offersKeyAcceptance(kind, code)).toBe(offered);
  });
});

describe("the dialog offered on start", () => {
  it.each([
    ["set-up, the first time", null, "needs_setup", false, false, "setup"],
    ["recovery, the first time", null, "needs_recovery", false, false, "recovery"],
    ["nothing once offered", null, "needs_setup", true, false, null],
    ["again once closed while required", null, "needs_recovery", true, true, "recovery"],
    ["nothing over another dialog", "signOut", "needs_setup", true, true, null],
    ["nothing to a ready computer", null, "ready", false, true, null],
    ["nothing before the status is known", null, null, false, true, null],
  ] as const)("%s", (_what, open, status, offered, required, offer) => {
    expect(autoOffer(open, status, offered, required)).toBe(offer);
  });
});
