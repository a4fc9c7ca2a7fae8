import { describe, expect, it } from "vitest";
import { formatTime } from "../i18n";
import type { UpdateState } from "../stores/updateStore";
import { updatesRow } from "./updatesRow.rules";

const checkedAt = Date.UTC(2026, 4, 19, 9, 41);
const idle: Pick<UpdateState, "ready" | "status" | "checkedAt"> = { ready: null, status: "idle", checkedAt: null };

describe("the updates row", () => {
  it.each<[string, Partial<UpdateState>, ReturnType<typeof updatesRow>]>([
    ["before any check", {}, { action: "check", status: null }],
    ["while checking", { status: "checking", checkedAt }, { action: "check", status: { key: "update.checking" } }],
    ["after a failed check", { status: "failed", checkedAt }, { action: "check", status: { key: "update.failed" } }],
    [
      "after a check that found nothing",
      { status: "latest", checkedAt },
      { action: "check", status: { key: "update.latest", params: { time: formatTime("en", new Date(checkedAt)) } } },
    ],
    // A check for the required version may fail once the update is already there.
    [
      "with an update ready",
      { ready: "0.6.0", status: "failed", checkedAt },
      { action: "restart", status: { key: "update.readyVersion", params: { version: "\u20660.6.0\u2069" } } },
    ],
  ])("%s", (_, state, row) => {
    expect(updatesRow("en", { ...idle, ...state })).toEqual(row);
  });
});
