// The call window's decisions that need no state of their own: how a call ended, which window
// size to ask for, when the ringback loops, the tile grid, the self view's corner, the status
// line and the text of a failed call command.

import type { CallWindowMode } from "../commands/api/callApi";
import type { TextKey } from "../i18n";
import type { Call } from "../stores/chatRecords";

export type CallPhase = "calling" | "connecting" | "live" | "ended";
export type CallEnd = "ended" | "noAnswer" | "declined" | "busy" | "failed" | "lost" | "removed";

// The user id of a media identity: the text before the first colon.
export function userOfIdentity(identity: string): string {
  const colon = identity.indexOf(":");
  return colon < 0 ? identity : identity.slice(0, colon);
}

// How a call whose final record is `call` ended, as this person sees it.
export function endFromCall(call: Call, outgoing: boolean): CallEnd {
  if (call.end_reason === "disconnected" || call.end_reason === "error") {
    return call.result === "answered" ? "lost" : "failed";
  }
  switch (call.result) {
    case "missed":
      return outgoing ? "noAnswer" : "ended";
    case "declined":
      return outgoing ? "declined" : "ended";
    case "busy":
      return "busy";
    case "failed":
      return "failed";
    default:
      return "ended";
  }
}

export interface ModeInput {
  current: {
    ended: boolean;
    group: boolean;
    minimized: boolean;
    video: boolean;
    camera: boolean;
    remoteVideo: boolean;
  } | null;
  ring: { video: boolean } | null;
  lastMode: CallWindowMode | null;
}

// The window mode and its video flag, or null mode when the window has nothing to show.
export function windowMode({ current, ring, lastMode }: ModeInput): { mode: CallWindowMode | null; video: boolean } {
  let mode: CallWindowMode | null;
  if (current?.ended) mode = lastMode;
  else if (current) mode = ring ? "full" : current.minimized ? "mini" : "full";
  else mode = ring ? "ring" : null;

  let video = false;
  if (current) {
    video = current.group ? !current.minimized : current.video || current.camera || current.remoteVideo;
  } else if (ring) {
    video = ring.video;
  }
  return { mode, video };
}

// Whether a group call this person started loops the ringback: live, nobody else in the room,
// and someone other than this person still being rung.
export function groupRingback(input: {
  group: boolean;
  outgoing: boolean;
  phase: CallPhase;
  peerCount: number;
  call: Call;
  ownIdentity: string;
}): boolean {
  if (!input.group || !input.outgoing || input.phase !== "live" || input.peerCount > 0) return false;
  const me = userOfIdentity(input.ownIdentity);
  return (input.call.participants ?? []).some((p) => p.user_id !== me && p.state === "ringing");
}

// Columns and rows for `n` tiles; with a screen share on the stage one row of at most 6.
export function gridSize(n: number, withStage = false): { columns: number; rows: number } {
  const columns = n <= 1 ? 1 : n <= 4 ? 2 : n <= 9 ? 3 : n <= 16 ? 4 : 5;
  const rows = Math.ceil(Math.max(n, 1) / columns);
  if (withStage) return { columns: Math.min(6, Math.max(1, columns * rows)), rows: 1 };
  return { columns, rows };
}

export type SelfCorner = "top-left" | "top-right" | "bottom-left" | "bottom-right";
export const selfCorners: readonly SelfCorner[] = ["top-left", "top-right", "bottom-left", "bottom-right"];

export function readSelfCorner(value: string | null): SelfCorner {
  return selfCorners.find((corner) => corner === value) ?? "bottom-right";
}

// A move under 4 pixels is a press, not a drag.
export const dragThresholdPx = 4;

export function isDrag(dx: number, dy: number): boolean {
  return Math.hypot(dx, dy) >= dragThresholdPx;
}

// The corner nearest the view's centre, in screen terms (left is the left of the window).
export function snapCorner(centre: { x: number; y: number }, size: { width: number; height: number }): SelfCorner {
  const top = centre.y < size.height / 2;
  const left = centre.x < size.width / 2;
  return `${top ? "top" : "bottom"}-${left ? "left" : "right"}` as SelfCorner;
}

// The neighbouring corner an arrow key moves to; an arrow along an edge it already touches stays.
export function cornerAfterArrow(corner: SelfCorner, key: string): SelfCorner {
  const [vertical, horizontal] = corner.split("-") as ["top" | "bottom", "left" | "right"];
  switch (key) {
    case "ArrowUp":
      return `top-${horizontal}`;
    case "ArrowDown":
      return `bottom-${horizontal}`;
    case "ArrowLeft":
      return `${vertical}-left`;
    case "ArrowRight":
      return `${vertical}-right`;
    default:
      return corner;
  }
}

const endTexts: Record<CallEnd, TextKey> = {
  ended: "call.ended",
  noAnswer: "call.endedNoAnswer",
  declined: "call.endedDeclined",
  busy: "call.endedBusy",
  failed: "call.endedFailed",
  lost: "call.endedLost",
  removed: "call.endedRemoved",
};

export type StatusText = { key: TextKey } | { clock: number };

// The line under the name: the end, the reconnect, the ringing, or the seconds since going live.
export function statusText(input: {
  phase: CallPhase;
  end: CallEnd | null;
  reconnecting: boolean;
  call: Call;
  liveSince: number | null;
  now: number;
}): StatusText {
  if (input.phase === "ended") return { key: endTexts[input.end ?? "ended"] };
  if (input.reconnecting) return { key: "call.reconnecting" };
  if (input.phase === "calling") {
    const starter = input.call.started_by;
    const ringing = (input.call.participants ?? []).some((p) => p.user_id !== starter && p.ringing_at);
    return { key: ringing ? "call.ringing" : "call.calling" };
  }
  if (input.phase === "connecting") return { key: "call.connecting" };
  return { clock: Math.max(0, Math.floor((input.now - (input.liveSince ?? input.now)) / 1000)) };
}

const errorTexts: Readonly<Record<string, TextKey>> = {
  "call.busy": "call.err.busy",
  "call.in_another_call": "call.err.inAnother",
  "call.already_active": "call.err.alreadyActive",
  "call.too_many": "call.err.tooMany",
  "call.unavailable": "call.err.unavailable",
  "call.disabled": "call.err.disabled",
  "call.video_disabled": "call.err.videoDisabled",
  "call.e2e_not_ready": "call.err.notReady",
  "call.ended": "call.err.ended",
  "call.answered_elsewhere": "call.answeredElsewhere",
  "call.full": "call.err.full",
  "call.removed": "call.err.removed",
  "call.not_host": "call.err.notHost",
  "call.not_group": "call.err.notGroup",
  "call.participant_not_found": "call.err.notInCall",
  "call.participant_self": "call.err.self",
  "call.e2e_not_started": "call.err.e2eNotStarted",
  "call.not_allowed": "call.err.notAllowed",
};

export function callErrorText(code: string): TextKey {
  return Object.hasOwn(errorTexts, code) ? errorTexts[code] : "call.err.failed";
}

// The error text of a screen share that could not start; null says nothing (the picker closed).
export function shareErrorText(code: string): TextKey | null {
  switch (code) {
    case "call.share_cancelled":
      return null;
    case "call.someone_sharing":
      return "call.err.someoneSharing";
    case "call.share_denied":
      return "call.err.shareDenied";
    default:
      return "call.err.share";
  }
}
