import { describe, expect, it } from "vitest";
import { linkPreviewsOn, privacyChange, rowNote, rowOptions, whoReachesRows, whoSeesRows } from "./privacy.rules";

describe("privacy rows", () => {
  const find = whoReachesRows[0];
  const photo = whoSeesRows[1];
  it.each([
    [find, "contacts", ["everyone", "contacts"]],
    [find, "nobody", ["everyone", "contacts", "nobody"]],
    [photo, "nobody", ["everyone", "contacts", "nobody"]],
    [photo, undefined, ["everyone", "contacts", "nobody"]],
  ] as const)("%j holding %j offers %j", (row, stored, options) => expect(rowOptions(row, stored)).toEqual(options));

  it.each([
    ["messages", "contacts", "privacy.messagesContacts"],
    ["messages", "everyone", "privacy.messagesEveryone"],
    ["find", "everyone", "privacy.findNote"],
    ["phone", "everyone", null],
  ] as const)("%s set to %s notes %s", (key, stored, note) => expect(rowNote(key, stored)).toBe(note));

  it("sends one key for a new level and nothing for the same one", () => {
    expect(privacyChange("photo", "everyone", "nobody")).toEqual({ photo: "nobody" });
    expect(privacyChange("photo", "everyone", "everyone")).toBeNull();
  });

  it.each([
    [null, true],
    ["off", false],
    ["on", true],
    ["OFF", true],
  ])("link previews stored as %j are on: %s", (stored, on) => expect(linkPreviewsOn(stored)).toBe(on));
});
