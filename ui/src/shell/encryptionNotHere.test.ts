import { describe, expect, it } from "vitest";
import type { ConversationSummary } from "../stores/chatRecords";
import { encryptionNotHere } from "./encryptionNotHere";

type Chat = Pick<ConversationSummary, "kind" | "encrypted">;

describe("the note in place of an encrypted chat's composer", () => {
  it.each<[Chat, string | null, boolean, string | null]>([
    [{ kind: "group", encrypted: true }, "needs_setup", false, "e2e.notOnHere"],
    [{ kind: "group", encrypted: true }, "needs_recovery", false, "e2e.notOnHere"],
    [{ kind: "group", encrypted: true }, "replaced", false, "e2e.notOnHereLost"],
    [{ kind: "group", encrypted: true }, "ready", false, null],
    // Not known yet: the composer stays.
    [{ kind: "group", encrypted: true }, null, false, null],
    [{ kind: "group", encrypted: false }, "needs_setup", true, null],
    [{ kind: "dm", encrypted: false }, "needs_setup", true, "e2e.notOnHere"],
    [{ kind: "dm", encrypted: false }, "needs_setup", false, null],
  ])("%j with status %j, required %j: %j", (chat, status, required, note) => {
    expect(encryptionNotHere(chat, status, required)).toBe(note);
  });
});
