// Records the commands carry. Only what this client itself reads is spelled out; the views
// that own a record type it fully when they are built.

export type Uuid = string;
export type Language = "en" | "ar";

// A record passed through unchanged; its fields are its owning view's business.
export type CommandRecord = Record<string, unknown>;

export interface AuthState {
  kind: "signed_out" | "needs_code" | "must_change_password" | "signed_in";
  reason: string | null;
  me: unknown;
  needs_current?: boolean;
}

export interface StagedFile {
  token: Uuid;
  name: string;
  size: number;
  content_type: string;
  preview: boolean;
}

export type StageKind = "file" | "voice";
