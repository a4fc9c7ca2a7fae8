import { describe, expect, it } from "vitest";
import type { Call } from "../stores/chatRecords";
import {
  callErrorText,
  cornerAfterArrow,
  endFromCall,
  gridSize,
  groupRingback,
  isDrag,
  readSelfCorner,
  snapCorner,
  statusText,
  userOfIdentity,
  windowMode,
  type ModeInput,
} from "./call.rules";

const call = (fields: Partial<Call> = {}): Call => ({ id: "c1", status: "ended", ...fields });

describe("endFromCall", () => {
  it.each([
    [{ end_reason: "disconnected", result: "answered" }, true, "lost"],
    [{ end_reason: "error", result: "answered" }, false, "lost"],
    [{ end_reason: "error", result: "missed" }, true, "failed"],
    [{ result: "missed" }, true, "noAnswer"],
    [{ result: "missed" }, false, "ended"],
    [{ result: "declined" }, true, "declined"],
    [{ result: "declined" }, false, "ended"],
    [{ result: "busy" }, false, "busy"],
    [{ result: "failed" }, true, "failed"],
    [{ result: "answered" }, true, "ended"],
    [{ result: "other", end_reason: "hangup" }, false, "ended"],
  ])("%o outgoing %s ends %s", (fields, outgoing, end) => {
    expect(endFromCall(call(fields as Partial<Call>), outgoing)).toBe(end);
  });
});

describe("windowMode", () => {
  const cur = (fields: Partial<NonNullable<ModeInput["current"]>> = {}) => ({
    ended: false,
    group: false,
    minimized: false,
    video: false,
    camera: false,
    remoteVideo: false,
    ...fields,
  });
  it.each<[string, ModeInput, { mode: string | null; video: boolean }]>([
    ["nothing", { current: null, ring: null, lastMode: null }, { mode: null, video: false }],
    ["a voice ring", { current: null, ring: { video: false }, lastMode: null }, { mode: "ring", video: false }],
    ["a video ring", { current: null, ring: { video: true }, lastMode: null }, { mode: "ring", video: true }],
    ["a voice call", { current: cur(), ring: null, lastMode: null }, { mode: "full", video: false }],
    [
      "a ring over a minimized call",
      { current: cur({ minimized: true }), ring: { video: false }, lastMode: "mini" },
      { mode: "full", video: false },
    ],
    [
      "a minimized voice call",
      { current: cur({ minimized: true }), ring: null, lastMode: null },
      { mode: "mini", video: false },
    ],
    [
      "a voice call whose peer turned the camera on",
      { current: cur({ remoteVideo: true }), ring: null, lastMode: null },
      { mode: "full", video: true },
    ],
    [
      "a voice call with our camera on",
      { current: cur({ camera: true, minimized: true }), ring: null, lastMode: null },
      { mode: "mini", video: true },
    ],
    ["a group call", { current: cur({ group: true }), ring: null, lastMode: null }, { mode: "full", video: true }],
    [
      "a minimized group video call",
      { current: cur({ group: true, video: true, minimized: true }), ring: null, lastMode: null },
      { mode: "mini", video: false },
    ],
    [
      "an ended call keeps the last mode",
      { current: cur({ ended: true }), ring: null, lastMode: "mini" },
      { mode: "mini", video: false },
    ],
  ])("%s", (_name, input, expected) => {
    expect(windowMode(input)).toEqual(expected);
  });
});

describe("groupRingback", () => {
  const ringing = call({
    status: "active",
    participants: [
      { user_id: "me", state: "joined", ringing_at: null },
      { user_id: "bob", state: "ringing", ringing_at: "t" },
    ],
  });
  const base = {
    group: true,
    outgoing: true,
    phase: "live" as const,
    peerCount: 0,
    call: ringing,
    ownIdentity: "me:d1",
  };
  it.each([
    ["loops while we wait alone and someone rings", {}, true],
    ["stops once someone is in the room", { peerCount: 1 }, false],
    ["not before going live", { phase: "connecting" as const }, false],
    ["not for a call someone else started", { outgoing: false }, false],
    ["not for a one-to-one call", { group: false }, false],
    [
      "not when only we ring",
      { call: call({ participants: [{ user_id: "me", state: "ringing", ringing_at: null }] }) },
      false,
    ],
  ])("%s", (_name, change, loops) => {
    expect(groupRingback({ ...base, ...change })).toBe(loops);
  });
});

describe("gridSize", () => {
  it.each([
    [0, false, 1, 1],
    [1, false, 1, 1],
    [2, false, 2, 1],
    [4, false, 2, 2],
    [5, false, 3, 2],
    [9, false, 3, 3],
    [10, false, 4, 3],
    [16, false, 4, 4],
    [17, false, 5, 4],
    [3, true, 4, 1],
    [10, true, 6, 1],
  ])("%i tiles (stage %s): %i columns, %i rows", (n, stage, columns, rows) => {
    expect(gridSize(n, stage)).toEqual({ columns, rows });
  });
});

describe("self view", () => {
  const size = { width: 800, height: 600 };
  it.each([
    [{ x: 100, y: 100 }, "top-left"],
    [{ x: 700, y: 100 }, "top-right"],
    [{ x: 100, y: 500 }, "bottom-left"],
    [{ x: 400, y: 300 }, "bottom-right"],
  ])("a centre at %o snaps to %s", (centre, corner) => {
    expect(snapCorner(centre, size)).toBe(corner);
  });
  it.each([
    [3, 0, false],
    [2, 2, false],
    [4, 0, true],
    [3, 3, true],
  ])("a move of %i,%i is a drag: %s", (dx, dy, drag) => expect(isDrag(dx, dy)).toBe(drag));
  it.each([
    ["bottom-right", "ArrowUp", "top-right"],
    ["bottom-right", "ArrowLeft", "bottom-left"],
    ["top-left", "ArrowUp", "top-left"],
    ["top-left", "ArrowDown", "bottom-left"],
    ["top-left", "Enter", "top-left"],
  ] as const)("%s with %s goes to %s", (from, key, to) => expect(cornerAfterArrow(from, key)).toBe(to));
  it.each([
    ["top-left", "top-left"],
    [null, "bottom-right"],
    ["middle", "bottom-right"],
  ])("the stored %s reads %s", (stored, corner) => expect(readSelfCorner(stored)).toBe(corner));
});

describe("statusText", () => {
  const base = {
    phase: "live" as const,
    end: null,
    reconnecting: false,
    call: call({ status: "active" }),
    liveSince: 1_000,
    now: 66_500,
  };
  it.each([
    ["an ended call by its end", { phase: "ended" as const, end: "noAnswer" as const }, { key: "call.endedNoAnswer" }],
    ["a removal", { phase: "ended" as const, end: "removed" as const }, { key: "call.endedRemoved" }],
    ["a reconnect", { reconnecting: true }, { key: "call.reconnecting" }],
    [
      "calling before anyone rings",
      {
        phase: "calling" as const,
        call: call({ started_by: "me", participants: [{ user_id: "bob", state: "invited", ringing_at: null }] }),
      },
      { key: "call.calling" },
    ],
    [
      "ringing once the other side rings",
      {
        phase: "calling" as const,
        call: call({ started_by: "me", participants: [{ user_id: "bob", state: "ringing", ringing_at: "t" }] }),
      },
      { key: "call.ringing" },
    ],
    ["connecting", { phase: "connecting" as const }, { key: "call.connecting" }],
    ["live: whole seconds since going live", {}, { clock: 65 }],
  ])("%s", (_name, change, expected) => {
    expect(statusText({ ...base, ...change })).toEqual(expected);
  });
});

describe("small readings", () => {
  it.each([
    ["u1:d1", "u1"],
    ["u1:d1:x", "u1"],
    ["u1", "u1"],
  ])("the identity %s is the user %s", (identity, user) => expect(userOfIdentity(identity)).toBe(user));
  it.each([
    ["call.busy", "call.err.busy"],
    ["call.participant_not_found", "call.err.notInCall"],
    ["call.answered_elsewhere", "call.answeredElsewhere"],
    ["client.unknown", "call.err.failed"],
    ["toString", "call.err.failed"],
  ])("the code %s says %s", (code, key) => expect(callErrorText(code)).toBe(key));
});
