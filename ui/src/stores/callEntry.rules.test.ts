import { describe, expect, it } from "vitest";
import { bannerAction, headerCalls, type CallEntryFacts } from "./callEntry.rules";

const dm = { kind: "dm" as const, encrypted: true, request: undefined };
const group = { kind: "group" as const, encrypted: true, request: undefined };
const base: CallEntryFacts = {
  supported: true,
  enabled: true,
  videoEnabled: true,
  groupMax: 8,
  e2eReady: true,
  blocked: false,
  chat: dm,
};

describe("headerCalls", () => {
  it.each<[string, Partial<CallEntryFacts>, ReturnType<typeof headerCalls>]>([
    ["a one-to-one chat gets voice and video", {}, { kind: "buttons", video: true, group: false }],
    ["video only when allowed", { videoEnabled: false }, { kind: "buttons", video: false, group: false }],
    ["nothing with calls off", { enabled: false }, { kind: "none" }],
    ["nothing before encryption is ready", { e2eReady: false }, { kind: "none" }],
    ["nothing in a message request", { chat: { ...dm, request: { by_user_id: "u" } } }, { kind: "none" }],
    ["nothing with a blocked person", { blocked: true }, { kind: "none" }],
    ["the unsupported button without real-time media", { supported: false }, { kind: "unsupported" }],
    ["an encrypted group with a limit", { chat: group }, { kind: "buttons", video: true, group: true }],
    ["a group without group calls", { chat: group, groupMax: 0 }, { kind: "none" }],
    ["an unencrypted group needs encryption", { chat: { ...group, encrypted: false } }, { kind: "needsE2e" }],
    ["a channel never", { chat: { ...group, kind: "channel" } }, { kind: "none" }],
    ["a group without real-time media", { chat: group, supported: false }, { kind: "unsupported" }],
  ])("%s", (_name, change, expected) => {
    expect(headerCalls({ ...base, ...change })).toEqual(expected);
  });

  it.each([
    [{ supported: false, enabled: true, e2eReady: true }, "unsupported"],
    [{ supported: true, enabled: true, e2eReady: true }, "join"],
    [{ supported: true, enabled: false, e2eReady: true }, null],
    [{ supported: true, enabled: true, e2eReady: false }, null],
  ])("the banner for %o offers %s", (facts, action) => expect(bannerAction(facts)).toBe(action));
});
