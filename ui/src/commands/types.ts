// The basic records of the command channel: ids, the language, the sign-in state and staged
// files. The records the commands answer with are in answers.ts.

import type { CustomStatus } from "../stores/chatRecords";
import type { PrivacyKey, PrivacyLevel } from "./argumentRecords";

export type Uuid = string;
export type Language = "en" | "ar";

// A record the page passes back as it came, with fields of a newer program it does not know
// (the notification settings).
export type CommandRecord = Record<string, unknown>;

// Who may see and reach the person: every level, as the program writes them.
export type Privacy = Record<PrivacyKey, PrivacyLevel>;

export interface Me {
  id: Uuid;
  username: string;
  display_name: string;
  email: string;
  role: "admin" | "auditor" | "member";
  locale: Language;
  must_change_password: boolean;
  totp_enabled: boolean;
  last_seen_visible: boolean;
  privacy: Privacy;
  photo: { id: Uuid } | null;
  phone: string | null;
  custom_status: CustomStatus | null;
  username_locked: boolean;
  username_changeable_at: string | null;
}

// The sign-in state, as the auth commands answer it and the sign-in watcher sends it.
export type AuthState =
  | { kind: "signed_out"; reason: null | "session_ended" | "code_expired" }
  | { kind: "needs_code" }
  | { kind: "must_change_password"; me: Me; needs_current: boolean }
  | { kind: "signed_in"; me: Me };

export interface StagedFile {
  token: Uuid;
  name: string;
  size: number;
  content_type: string;
  preview: boolean;
}

export type StageKind = "file" | "voice";
