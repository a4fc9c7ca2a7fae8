// The security section's rules: the order of the signed-in devices, which of them hold
// encrypted chats, and how the two-step key is shown.

import type { EncryptionDevice } from "../commands/answers";

export interface SessionDevice {
  id: string;
  name: string;
  platform: string;
  app_version: string;
}

export interface SignInSession {
  id: string;
  current: boolean;
  last_used_at: string;
  device: SessionDevice;
}

export type { EncryptionDevice };

export interface DeviceRow {
  session: SignInSession;
  encryption: EncryptionDevice | null;
}

const time = (text: string) => {
  const at = new Date(text).getTime();
  return Number.isNaN(at) ? -Infinity : at;
};

// This computer first, then the most recently used.
export function orderSessions(sessions: readonly SignInSession[]): SignInSession[] {
  return [...sessions].sort((a, b) => {
    if (a.current !== b.current) return a.current ? -1 : 1;
    return time(b.last_used_at) - time(a.last_used_at);
  });
}

// Each session beside the encryption device of the same device, when it has one.
export function deviceRows(sessions: readonly SignInSession[], encryption: readonly EncryptionDevice[]): DeviceRow[] {
  const byId = new Map(encryption.map((device) => [device.device_id, device]));
  return orderSessions(sessions).map((session) => ({ session, encryption: byId.get(session.device.id) ?? null }));
}

// Computers that can still read the encrypted chats although nobody is signed in on them.
export function signedOutKeyed(
  sessions: readonly SignInSession[],
  encryption: readonly EncryptionDevice[],
): EncryptionDevice[] {
  const inSession = new Set(sessions.map((session) => session.device.id));
  return encryption.filter((device) => !device.current && !device.signed_in && !inSession.has(device.device_id));
}

// The key as people copy it by eye: groups of four.
export function keyInFours(secret: string): string {
  return (secret.replace(/\s+/g, "").match(/.{1,4}/g) ?? []).join(" ");
}

export function recoveryCodesText(codes: readonly string[]): string {
  return codes.join("\n");
}

// The answer of the enable command: the recovery codes, in the server's order.
export function readRecoveryCodes(answer: unknown): string[] {
  return Array.isArray(answer) ? answer.filter((code): code is string => typeof code === "string") : [];
}
