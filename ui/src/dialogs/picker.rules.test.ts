import { describe, expect, it } from "vitest";
import { namedUsername, pickerRows, typedUsername } from "./picker.rules";

describe("the username a text names", () => {
  it.each([
    ["https://chat.company.test/u/sami", "sami"],
    ["https://chat.company.test/u/sami/", "sami"],
    ["https://chat.company.test/u/sami?from=mail", "sami"],
    ["https://chat.company.test/u/sami#top", "sami"],
    ["  @nadia.k", "nadia.k"],
    ["@a_b-c.9", "a_b-c.9"],
    // Only lower-case letters, digits, dots, underscores and hyphens, 1 to 32 of them.
    ["@Nadia", null],
    ["@", null],
    [`@${"a".repeat(33)}`, null],
    [`@${"a".repeat(32)}`, "a".repeat(32)],
    ["https://chat.company.test/u/", null],
    ["sami", null],
    ["Sami Noor", null],
  ])("%j names %j", (text, username) => expect(namedUsername(text)).toBe(username));
});

describe("the username typed into the field", () => {
  it.each([
    ["sara", "sara"],
    ["  Sara ", "sara"],
    ["@sara", "sara"],
    ["https://chat.example/u/sara.k?x=1", "sara.k"],
    ["omar khalid", null],
    ["سارة", null],
    ["", null],
  ])("%j is %j", (text, username) => expect(typedUsername(text)).toBe(username));
});

describe("the contacts the picker lists", () => {
  const contact = (id: string, display_name: string, username: string) => ({
    user: { id, display_name, username },
    source: "added" as const,
  });
  const contacts = [
    contact("1", "Omar Khalid", "omar"),
    contact("2", "سارة أحمد", "sara"),
    contact("3", "Sami", "sami"),
  ];

  it.each([
    ["", new Set<string>(), false, ["1", "2", "3"]],
    ["om", new Set<string>(), false, ["1"]],
    ["@sa", new Set<string>(), false, ["2", "3"]],
    // Arabic spelling variants match as the find bar's do.
    ["ساره", new Set<string>(), false, ["2"]],
    ["", new Set(["3"]), false, ["1", "2"]],
    ["", new Set(["3"]), true, ["1", "2", "3"]],
  ])("%j excluding %j (shown: %s)", (text, excluded, shown, ids) =>
    expect(pickerRows(contacts, text, excluded, shown).map((r) => r.user.id)).toEqual(ids),
  );

  it("keeps excluded people disabled when they are shown", () => {
    const rows = pickerRows(contacts, "sami", new Set(["3"]), true);
    expect(rows).toEqual([{ user: contacts[2].user, disabled: true }]);
  });
});
