import { describe, expect, it } from "vitest";
import { draftValue } from "./draftValue";
import { draftFromElsewhere } from "./draftSync.rules";

const saved = draftValue("hello", null, null);
const typed = draftValue("hello there", null, null);
const empty = draftValue("", null, null);

describe("draftFromElsewhere", () => {
  it.each([
    ["an untouched open composer takes the other device's draft", true, false, saved, saved, "adopt"],
    ["text typed here is never overwritten", true, false, typed, saved, "keep"],
    ["not while an edit runs", true, true, saved, saved, "keep"],
    ["a closed chat left as saved is cleared for the other draft", false, false, saved, saved, "clear"],
    ["a closed chat with nothing anywhere is cleared", false, false, empty, empty, "clear"],
    ["a closed chat with unsaved text keeps it", false, false, typed, saved, "keep"],
  ])("%s", (_name, mounted, editing, local, lastSaved, action) => {
    expect(draftFromElsewhere(mounted, editing, local, lastSaved)).toBe(action);
  });
});
