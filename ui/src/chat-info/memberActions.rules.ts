// Who may do what in a group's information panel, from the chat's moderation record and the
// people's roles.

import type { PermissionLevel, PermissionName } from "../commands";
import type { Member } from "../stores/chatRecords";

export type Rule = PermissionName;
export type RuleValue = PermissionLevel;

export interface ModerationRecord {
  can_send?: boolean;
  can_moderate?: boolean;
  is_owner?: boolean;
  restricted_until?: string | null;
  permissions?: Partial<Record<Rule, RuleValue>> | null;
  slow_mode_seconds?: number | null;
  next_send_at?: string | null;
}

export type MemberAction = "toggleAdmin" | "makeOwner" | "restrict" | "lift" | "remove";

export const slowModeChoices = [0, 10, 30, 60, 300, 900, 3600] as const;
export const restrictChoices = [3600, 86400, 604800, null] as const;

export function readModeration(value: unknown): ModerationRecord | null {
  return typeof value === "object" && value !== null ? (value as ModerationRecord) : null;
}

// Editing information and adding members: open unless the rule is limited to admins and the
// person cannot moderate.
export function ruleAllows(moderation: ModerationRecord | null, rule: Rule): boolean {
  if (!moderation || moderation.can_moderate) return true;
  return moderation.permissions?.[rule] !== "admins";
}

export function isRestricted(member: Pick<Member, "restricted_until">, now: number): boolean {
  const until = member.restricted_until ? Date.parse(member.restricted_until) : NaN;
  return Number.isFinite(until) && until > now;
}

// The actions the person (`me`) may take on another member's row, in menu order.
export function memberActions(
  moderation: ModerationRecord | null,
  me: Pick<Member, "role"> | undefined,
  member: Pick<Member, "user" | "role" | "admin" | "restricted_until">,
  meId: string,
  now: number,
): MemberAction[] {
  if (member.user.id === meId) return [];
  const theOwner = member.role === "owner";
  if (!moderation) return me?.role === "owner" && !theOwner ? ["remove"] : [];
  const owner = Boolean(moderation.is_owner);
  const moderator = Boolean(moderation.can_moderate) || owner;
  const memberAdmin = theOwner || member.admin;
  const restricted = isRestricted(member, now);
  const actions: MemberAction[] = [];
  if (owner && !theOwner) actions.push("toggleAdmin", "makeOwner");
  if (moderator && !memberAdmin && !restricted) actions.push("restrict");
  if (moderator && restricted) actions.push("lift");
  if (!theOwner && (owner || (moderation.can_moderate && !memberAdmin))) actions.push("remove");
  return actions;
}

// The person first, then the others by display name.
export function orderMembers<T extends Pick<Member, "user">>(members: readonly T[], meId: string, locale: string): T[] {
  const collator = new Intl.Collator(locale, { sensitivity: "base" });
  return [...members].sort((a, b) => {
    if (a.user.id === meId) return -1;
    if (b.user.id === meId) return 1;
    return collator.compare(a.user.display_name, b.user.display_name);
  });
}

// The rules a chat has: channels have no send rule.
export function chatRules(kind: string): Rule[] {
  return kind === "channel" ? ["add_members", "edit_info", "pin"] : ["send", "add_members", "edit_info", "pin"];
}
