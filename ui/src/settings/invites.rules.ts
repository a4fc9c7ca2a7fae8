// The invitation codes as the settings show them: the answer of `my_invites` read into its
// shape, when the block shows at all, and which codes can still be taken back.

export interface InviteCode {
  code: string;
  createdAt: string;
  used: boolean;
  usedByName: string | null;
}

export interface Invites {
  left: number;
  frozen: boolean;
  codes: InviteCode[];
}

const record = (value: unknown): Record<string, unknown> | null =>
  typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : null;

function readCode(value: unknown): InviteCode | null {
  const code = record(value);
  if (!code || typeof code.code !== "string" || typeof code.created_at !== "string") return null;
  const usedBy = record(code.used_by);
  const usedByName = usedBy && typeof usedBy.display_name === "string" ? usedBy.display_name : null;
  return { code: code.code, createdAt: code.created_at, used: code.used_at != null || usedBy !== null, usedByName };
}

// Null for anything but {left, frozen, codes}; a malformed code is left out.
export function readInvites(answer: unknown): Invites | null {
  const invites = record(answer);
  if (!invites || typeof invites.left !== "number" || typeof invites.frozen !== "boolean") return null;
  if (!Array.isArray(invites.codes)) return null;
  const codes = invites.codes.map(readCode).filter((code): code is InviteCode => code !== null);
  return { left: invites.left, frozen: invites.frozen, codes };
}

// Refusals that mean this server has no invitations at all: the block stays hidden.
export const invitesAbsentCodes: ReadonlySet<string> = new Set(["route.not_found", "signup.unavailable"]);

// Nothing to offer and nothing to show: no allowance, no codes, not paused.
export function invitesShown(invites: Invites): boolean {
  return invites.left > 0 || invites.codes.length > 0 || invites.frozen;
}

export function canCreateInvite(invites: Invites): boolean {
  return !invites.frozen && invites.left > 0;
}

// A code that cannot name itself in the server's address ("", "." or "..") is refused here.
export function revocableCode(code: string): string | null {
  const trimmed = code.trim();
  return trimmed === "" || trimmed === "." || trimmed === ".." ? null : trimmed;
}
