import { describe, expect, it } from "vitest";
import type { LinkRequest } from "../commands/answers";
import { cleanCode } from "../widgets/codeInput.rules";
import {
  afterCode,
  approvalEnding,
  canApprove,
  formatLinkCode,
  keepChoice,
  linkLabel,
  waitingLinks,
} from "./link.rules";

const twelve = "abandon ability able about above absent absorb abstract absurd abuse access accident";

const request = (id: string, more: Partial<LinkRequest> = {}): LinkRequest => ({
  id,
  answered: false,
  platform: "linux",
  device_name: "",
  ...more,
});

describe("the code on the new computer", () => {
  it.each([
    ["123456", "123 456"],
    ["000042", "000 042"],
    ["12345", "12345"],
  ])("%s shows as %j", (code, shown) => {
    expect(formatLinkCode(code)).toBe(shown);
  });

  it.each([
    // The first code and two new ones; the third that fails pauses.
    ["wrong_code", 0, { next: "newCode", notice: "e2e.linkWrongNew", misses: 1 }],
    ["ended", 1, { next: "newCode", notice: "e2e.linkExpiredNew", misses: 2 }],
    ["some other end", 0, { next: "newCode", notice: "e2e.linkExpiredNew", misses: 1 }],
    ["wrong_code", 2, { next: "paused", misses: 3 }],
    ["ended", 2, { next: "paused", misses: 3 }],
    ["done", 2, { next: "finished", outcome: "done" }],
    ["partial", 0, { next: "finished", outcome: "partial" }],
  ])("ending %s after %i missed codes leads to %j", (phase, misses, next) => {
    expect(afterCode(phase, misses)).toEqual(next);
  });
});

describe("the devices waiting to be linked", () => {
  it("leaves out answered requests and what is no request", () => {
    const list = [request("a"), request("b", { answered: true }), null, { answered: false }, request("c")];
    expect(waitingLinks(list).map((link) => link.id)).toEqual(["a", "c"]);
    expect(waitingLinks(null)).toEqual([]);
  });

  it.each([
    ["the chosen one while listed", ["a", "b"], "b", "b"],
    ["the first once the chosen one is gone", ["a", "c"], "b", "a"],
    ["the first when none was chosen", ["a"], null, "a"],
    ["none when none waits", [], "a", null],
  ])("keeps %s", (_what, ids, chosen, kept) => {
    expect(
      keepChoice(
        ids.map((id) => request(id)),
        chosen,
      ),
    ).toBe(kept);
  });

  it.each([
    [request("a", { device_name: "Omar's laptop" }), { name: "Omar's laptop" }],
    [request("a", { device_name: "  ", platform: "ios" }), { key: "e2e.newPhone" }],
    [request("a", { platform: "android" }), { key: "e2e.newPhone" }],
    [request("a", { platform: "windows" }), { key: "e2e.newComputer" }],
    [request("a", { platform: "" }), { key: "e2e.newComputer" }],
  ])("labels %j as %j", (link, label) => {
    expect(linkLabel(link)).toEqual(label);
  });
});

describe("the approval", () => {
  it.each([
    ["a device, six digits", "a", "123456", false, "", true],
    ["no device", null, "123456", false, "", false],
    ["five digits", "a", "12345", false, "", false],
    ["the key asked and twelve words", "a", "123456", true, twelve, true],
    ["the key asked and eleven words", "a", "123456", true, twelve.split(" ").slice(1).join(" "), false],
  ])("with %s can go: %s", (_what, chosen, code, asked, words, ready) => {
    expect(canApprove(chosen, code, asked, words)).toBe(ready);
  });

  it.each([
    ["12 34 56", "123456"],
    ["123-4567", "123456"],
    ["abc", ""],
    ["١٢٣٤٥٦", "123456"],
  ])("code field keeps only digits of %j", (typed, kept) => {
    expect(cleanCode(typed)).toBe(kept);
  });

  it.each([
    ["done", false, { close: "done" }],
    ["partial", false, { close: "partial" }],
    ["ended", true, { close: "partial" }],
    ["wrong_code", true, { close: "partial" }],
    ["wrong_code", false, { again: "e2e.link_wrong_code" }],
    ["ended", false, { again: "e2e.link_not_found" }],
  ])("ending %s (history moved: %s) leads to %j", (phase, moved, next) => {
    expect(approvalEnding(phase, moved)).toEqual(next);
  });
});
