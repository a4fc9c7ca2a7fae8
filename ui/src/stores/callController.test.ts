// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installShell } from "../commands/fakeShell";
import {
  callController,
  joinCall,
  onCallControllerEvent,
  refreshLive,
  resetCallController,
  sendDeviceToCallWindow,
  startCall,
} from "./callController";
import type { Call } from "./chatRecords";
import { toastStore } from "./toastStore";

const live: Call = { id: "k1", status: "active", group: true, conversation_id: "g1", joined_count: 2 };
const lastToast = () => toastStore.get().toasts.at(-1)?.text ?? null;
let shell: ReturnType<typeof installShell>;
const invoked = () => shell.invoke.mock.calls.map(([name, args]) => [name, args ?? null]);

beforeEach(() => {
  localStorage.clear();
  toastStore.set({ toasts: [] });
  shell = installShell();
  resetCallController();
});
afterEach(() => vi.unstubAllGlobals());

describe("callController", () => {
  it.each([
    ["a one-to-one call", null, { conversationId: "c1", video: true }],
    [
      "a group call with the chat's look",
      { title: "Team", photo: null, caller: null },
      { conversationId: "c1", video: true, group: true, chat: { title: "Team", photo: null, caller: null } },
    ],
  ])("starts %s through the call window", async (_name, look, args) => {
    await startCall("c1", true, look);
    expect(invoked()).toEqual([["call_window_start", args]]);
    expect(callController.get().pending).toBe(false);
  });

  it("says the person is in another call while the call window is busy, and asks nothing", async () => {
    callController.set({ busy: true, callId: "other" });
    await startCall("c1", false);
    await joinCall(live, null);
    expect(invoked()).toEqual([]);
    expect(lastToast()).toBe("You're already in a call.");
  });

  it("brings the call window forward for the call it already holds", async () => {
    callController.set({ busy: true, callId: "k1" });
    await joinCall(live, null);
    expect(invoked().map(([name]) => name)).toEqual(["call_window_show"]);
  });

  it("joins from a line of an unknown chat with an empty look, and says a failure", async () => {
    shell = installShell({ invoke: () => Promise.reject({ code: "client.unknown" }) });
    await joinCall(live, null);
    expect(invoked()).toEqual([["call_window_join", { call: live, chat: { title: null, photo: null, caller: null } }]]);
    expect(lastToast()).toBe("The call didn't work. Try again.");
  });

  it("keeps the policy and writes it for the call window", () => {
    onCallControllerEvent({
      kind: "policy",
      read_receipts: true,
      calls: true,
      video_calls: false,
      delete_window_seconds: 0,
      delete_chats_for_everyone: false,
      desktop_min_version: null,
      call_max_participants: 6,
    });
    expect(callController.get()).toMatchObject({ enabled: true, videoEnabled: false, groupMax: 6 });
    expect(JSON.parse(localStorage.getItem("qz.callPolicy") ?? "null")).toEqual({
      enabled: true,
      videoEnabled: false,
      groupMax: 6,
    });
  });

  it("tracks a chat's live group call until it ends, or an empty answer clears it", async () => {
    onCallControllerEvent({
      kind: "group_call_started",
      call: live,
      ring: false,
      joined_count: 3,
      started_by: null,
      device_id: null,
      by_me: false,
    });
    expect(callController.get().live.get("g1")?.joined_count).toBe(3);
    onCallControllerEvent({ kind: "group_call_ended", call: { ...live, id: "other" }, joined_count: 0 });
    expect(callController.get().live.has("g1")).toBe(true);
    onCallControllerEvent({ kind: "group_call_ended", call: live, joined_count: 0 });
    expect(callController.get().live.has("g1")).toBe(false);
    shell = installShell({ invoke: () => Promise.resolve(live) });
    await refreshLive("g1");
    expect(callController.get().live.get("g1")?.id).toBe("k1");
    shell = installShell({ invoke: () => Promise.resolve(null) });
    await refreshLive("g1");
    expect(callController.get().live.has("g1")).toBe(false);
  });

  it("sends a chosen device to the call window only while it holds a call", () => {
    const emitTo = vi.fn(() => Promise.resolve());
    shell = installShell({ emitTo });
    sendDeviceToCallWindow("audioinput", "mic-2");
    expect(emitTo).not.toHaveBeenCalled();
    callController.set({ busy: true, callId: "k1" });
    sendDeviceToCallWindow("audiooutput", "");
    expect(emitTo).toHaveBeenCalledWith("call", "qz://call-device", { kind: "audiooutput", id: "default" });
  });
});
