import { describe, expect, it } from "vitest";
import { sendOptions, type SendOptions } from "./sendOptions";

const none: SendOptions = {
  reply_to_id: null,
  reply_quote: null,
  silent: false,
  no_preview: false,
  send_at: null,
  thread_root_id: null,
  also_in_chat: false,
};

describe("sendOptions", () => {
  it.each<[string, Parameters<typeof sendOptions>, Partial<SendOptions>]>([
    ["defaults", [], {}],
    ["a reply with its quote", ["m1", "hi"], { reply_to_id: "m1", reply_quote: "hi" }],
    ["a quote without a reply", [null, "hi"], {}],
    [
      "a scheduled silent send",
      [null, null, true, true, "2026-12-24T09:00:00Z"],
      { silent: true, no_preview: true, send_at: "2026-12-24T09:00:00Z" },
    ],
    [
      "a thread reply also in the chat",
      [null, null, false, false, null, "r1", true],
      { thread_root_id: "r1", also_in_chat: true },
    ],
    ["also in chat outside a thread", [null, null, false, false, null, null, true], {}],
  ])("%s", (_name, args, fields) => {
    const options = sendOptions(...args);
    expect(options).toEqual({ ...none, ...fields });
    expect(Object.keys(options)).toEqual(Object.keys(none));
  });
});
