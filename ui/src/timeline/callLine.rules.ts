// The wording of a call line in a chat's timeline, from the call event's fields. "Mine" means
// this person sent the line, that is, started the call.

import type { TextKey } from "../i18n";
import { formatDuration } from "../i18n";

export interface CallLineEvent {
  callId: string;
  video: boolean;
  group: boolean;
  result: "answered" | "missed" | "declined" | "busy" | "failed";
  durationSeconds: number;
  participants: number;
}

const results = ["answered", "missed", "declined", "busy", "failed"] as const;

export function readCallLine(event: Record<string, unknown>): CallLineEvent | null {
  if (typeof event.call_id !== "string") return null;
  const whole = (value: unknown) =>
    typeof value === "number" && Number.isFinite(value) && value > 0 ? Math.floor(value) : 0;
  const result = results.find((r) => r === event.result) ?? "failed";
  return {
    callId: event.call_id,
    video: event.video === true,
    group: event.group === true,
    result,
    durationSeconds: whole(event.duration_seconds),
    participants: whole(event.participants),
  };
}

// The line's text: a text key whose `kind` is itself such a text, with a count or a duration.
export interface CallLineWords {
  key: TextKey;
  kind?: CallLineWords;
  n?: number;
  duration?: string;
}

function withDuration(kind: CallLineWords, seconds: number): CallLineWords {
  return seconds > 0 ? { key: "call.line.withDuration", kind, duration: formatDuration(seconds) } : kind;
}

export function callLineWords(line: CallLineEvent, mine: boolean): CallLineWords {
  const video = line.video;
  if (line.group) {
    if (line.result === "missed") {
      return {
        key: mine ? "call.line.groupNoOne" : video ? "call.line.groupMissedVideo" : "call.line.groupMissedVoice",
      };
    }
    if (line.result === "failed") return { key: "call.line.failed" };
    const kind: CallLineWords = { key: video ? "call.line.groupVideo" : "call.line.groupVoice" };
    const people = line.participants > 1 ? { key: "call.line.groupPeople" as const, kind, n: line.participants } : kind;
    return withDuration(people, line.durationSeconds);
  }
  switch (line.result) {
    case "answered": {
      const kind: TextKey = mine
        ? video
          ? "call.line.outVideo"
          : "call.line.outVoice"
        : video
          ? "call.line.inVideo"
          : "call.line.inVoice";
      return withDuration({ key: kind }, line.durationSeconds);
    }
    case "missed":
      return { key: mine ? "call.line.noAnswer" : video ? "call.line.missedVideo" : "call.line.missedVoice" };
    case "declined":
      return { key: mine ? "call.line.declinedByThem" : "call.line.declinedByMe" };
    case "busy":
      return { key: "call.line.busy" };
    case "failed":
      return { key: "call.line.failed" };
  }
}

// The words as one text, each inner text translated by `text`.
export function callLineText(
  words: CallLineWords,
  text: (key: TextKey, params?: Record<string, string | number>) => string,
): string {
  const params: Record<string, string | number> = {};
  if (words.kind) params.kind = callLineText(words.kind, text);
  if (words.n !== undefined) params.n = words.n;
  if (words.duration !== undefined) params.duration = words.duration;
  return text(words.key, params);
}
