import { describe, expect, it } from "vitest";
import { photoAllowed } from "./photoAllowed";

describe("who may change a chat's photo", () => {
  it.each([
    ["group", "member", true, true],
    ["group", "member", false, false],
    ["channel", "admin", true, true],
    ["channel", "member", true, false],
    ["dm", "admin", true, false],
    ["saved", "admin", true, false],
  ] as const)("%s, account %s, editing allowed %s: %s", (kind, role, edit, allowed) =>
    expect(photoAllowed(kind, role, edit)).toBe(allowed),
  );
});
