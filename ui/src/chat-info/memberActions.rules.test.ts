import { describe, expect, it } from "vitest";
import type { Member } from "../stores/chatRecords";
import { chatRules, memberActions, orderMembers, ruleAllows, type ModerationRecord } from "./memberActions.rules";

const now = Date.parse("2026-05-20T12:00:00Z");
const later = "2026-05-20T13:00:00Z";
const earlier = "2026-05-20T11:00:00Z";
const meId = "me";

function member(id: string, role: Member["role"], admin = false, restricted_until: string | null = null): Member {
  return {
    user: { id, username: id, display_name: id },
    role,
    admin,
    last_read_seq: 0,
    restricted_until,
  };
}

const owner: ModerationRecord = { is_owner: true, can_moderate: true };
const admin: ModerationRecord = { is_owner: false, can_moderate: true };
const plain: ModerationRecord = { is_owner: false, can_moderate: false };

describe("member actions", () => {
  it.each([
    // Without a moderation record only the owner removes, and never the owner.
    ["no record, I own, a member", null, "owner", member("m", "member"), ["remove"]],
    ["no record, I own, an admin", null, "owner", member("m", "member", true), ["remove"]],
    ["no record, I am a member", null, "member", member("m", "member"), []],
    ["no record, the owner's row", null, "member", member("o", "owner"), []],
    ["owner on a member", owner, "owner", member("m", "member"), ["toggleAdmin", "makeOwner", "restrict", "remove"]],
    ["owner on an admin", owner, "owner", member("m", "member", true), ["toggleAdmin", "makeOwner", "remove"]],
    [
      "owner on a restricted member",
      owner,
      "owner",
      member("m", "member", false, later),
      ["toggleAdmin", "makeOwner", "lift", "remove"],
    ],
    // Restricted and admin: not restricted again, but lifted.
    [
      "owner on a restricted admin",
      owner,
      "owner",
      member("m", "member", true, later),
      ["toggleAdmin", "makeOwner", "lift", "remove"],
    ],
    [
      "a past restriction counts as none",
      admin,
      "member",
      member("m", "member", false, earlier),
      ["restrict", "remove"],
    ],
    ["admin on a member", admin, "member", member("m", "member"), ["restrict", "remove"]],
    ["admin on an admin", admin, "member", member("m", "member", true), []],
    ["admin on a restricted admin", admin, "member", member("m", "member", true, later), ["lift"]],
    ["admin on the owner", admin, "member", member("o", "owner"), []],
    ["member on a member", plain, "member", member("m", "member"), []],
    ["member on a restricted member", plain, "member", member("m", "member", false, later), []],
  ] as const)("%s", (_name, moderation, myRole, target, expected) => {
    const me = member(meId, myRole);
    expect(memberActions(moderation, me, target, meId, now)).toEqual(expected);
  });

  it.each([
    ["with a record", owner],
    ["without one", null],
  ])("gives none on one's own row %s", (_name, moderation) => {
    const me = member(meId, "owner");
    expect(memberActions(moderation, me, me, meId, now)).toEqual([]);
  });
});

describe("rules", () => {
  it.each([
    ["no record", null, true],
    ["moderator, limited to admins", { can_moderate: true, permissions: { add_members: "admins" } }, true],
    ["member, limited to admins", { can_moderate: false, permissions: { add_members: "admins" } }, false],
    ["member, open to everyone", { can_moderate: false, permissions: { add_members: "everyone" } }, true],
    ["member, rule unset", { can_moderate: false, permissions: {} }, true],
  ] as const)("adding members: %s", (_name, moderation, allowed) =>
    expect(ruleAllows(moderation as ModerationRecord | null, "add_members")).toBe(allowed),
  );

  it("leaves the send rule out of channels", () => {
    expect(chatRules("channel")).toEqual(["add_members", "edit_info", "pin"]);
    expect(chatRules("group")).toEqual(["send", "add_members", "edit_info", "pin"]);
  });
});

it("orders the person first, then the others by display name", () => {
  const list = [member("zed", "member"), member(meId, "member"), member("Amal", "owner"), member("bilal", "member")];
  expect(orderMembers(list, meId, "en").map((m) => m.user.id)).toEqual([meId, "Amal", "bilal", "zed"]);
});
