import { describe, expect, it } from "vitest";
import { signOutChoice } from "./signOutChoice";

describe("signOutChoice", () => {
  it.each([
    ["ready", null, { body: "e2e.signOutKeepBody", erase: false }],
    ["replaced", null, { body: "e2e.signOutBody", erase: true }],
    ["ready", "e2e.device_revoked", { body: "e2e.signOutBody", erase: true }],
    ["needs_setup", null, { body: "e2e.signOutPlainBody", erase: false }],
    [null, null, { body: "e2e.signOutPlainBody", erase: false }],
  ])("status %j, lost %j", (status, lost, choice) => {
    expect(signOutChoice(status, lost)).toEqual(choice);
  });
});
