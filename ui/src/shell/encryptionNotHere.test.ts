import { describe, expect, it } from "vitest";
import type { ConversationSummary } from "../stores/chatRecords";
import { encryptionNotHere } from "./encryptionNotHere";

type Chat = Pick<ConversationSummary, "kind" | "encrypted">;

describe("the note in place of an encrypted chat's composer", () => {
  it.each<[Chat, string | null, boolean, string | null, string | null]>([
    [{ kind: "group", encrypted: true }, "needs_setup", false, null, "e2e.notOnHere"],
    [{ kind: "group", encrypted: true }, "needs_recovery", false, null, "e2e.notOnHere"],
    [{ kind: "group", encrypted: true }, "replaced", false, null, "e2e.notOnHereLost"],
    [{ kind: "group", encrypted: true }, "ready", false, null, null],
    // Not known yet: the composer stays.
    [{ kind: "group", encrypted: true }, null, false, null, null],
    [{ kind: "group", encrypted: false }, "needs_setup", true, null, null],
    [{ kind: "dm", encrypted: false }, "needs_setup", true, null, "e2e.notOnHere"],
    [{ kind: "dm", encrypted: false }, "needs_setup", false, null, null],
    // Lost here while the server still answers an earlier status.
    [{ kind: "group", encrypted: true }, "ready", false, "e2e.device_revoked", "e2e.notOnHereLost"],
    [{ kind: "group", encrypted: false }, "ready", false, "e2e.device_revoked", null],
  ])("%j with status %j, required %j, lost %j: %j", (chat, status, required, lost, note) => {
    expect(encryptionNotHere(chat, status, required, lost)).toBe(note);
  });
});
