// The video player's stored settings and remembered positions.

export interface PlayerSettings {
  volume: number;
  muted: boolean;
  rate: number;
}

export const playerRates = [0.5, 0.75, 1, 1.25, 1.5, 2];

// Reads `qz.player`, each field falling back to its default when missing or out of range.
export function playerSettings(value: unknown): PlayerSettings | undefined {
  if (typeof value !== "object" || value === null) return undefined;
  const { volume, muted, rate } = value as Record<string, unknown>;
  return {
    volume: typeof volume === "number" && volume >= 0 && volume <= 1 ? volume : 1,
    muted: muted === true,
    rate: typeof rate === "number" && playerRates.includes(rate) ? rate : 1,
  };
}

// A position more than 5 s from both ends is worth coming back to.
export function shouldRemember(at: number, length: number): boolean {
  return Number.isFinite(length) && at > 5 && at < length - 5;
}

export function rememberedStart(at: number | undefined, length: number): number | null {
  if (at === undefined || !Number.isFinite(length)) return null;
  return at < length - 1 ? at : null;
}

export type PlayerAction =
  | { kind: "toggle" }
  | { kind: "seekBy"; seconds: number }
  | { kind: "seekTo"; fraction: number }
  | { kind: "mute" }
  | { kind: "fullScreen" }
  | { kind: "leaveFullScreen" }
  | { kind: "volumeBy"; step: number; unmute: boolean };

// The player's keys; none with Ctrl, Alt or Cmd.
export function playerKey(key: string, modified: boolean): PlayerAction | null {
  if (modified) return null;
  switch (key) {
    case " ":
    case "k":
    case "K":
      return { kind: "toggle" };
    case "j":
    case "J":
      return { kind: "seekBy", seconds: -10 };
    case "l":
    case "L":
      return { kind: "seekBy", seconds: 10 };
    case ",":
      return { kind: "seekBy", seconds: -5 };
    case ".":
      return { kind: "seekBy", seconds: 5 };
    case "m":
    case "M":
      return { kind: "mute" };
    case "f":
    case "F":
      return { kind: "fullScreen" };
    case "Escape":
      return { kind: "leaveFullScreen" };
    case "ArrowUp":
      return { kind: "volumeBy", step: 0.1, unmute: true };
    case "ArrowDown":
      return { kind: "volumeBy", step: -0.1, unmute: false };
    default:
      return /^[0-9]$/.test(key) ? { kind: "seekTo", fraction: Number(key) / 10 } : null;
  }
}

// What has the focus when a key comes, as far as the player's keys care.
export type KeyTarget = "text" | "range" | "button" | "list" | "other";

// Keys the focused control acts on itself, which the player leaves to it: everything in a text
// field, a slider's arrows and page keys, a button's Space, a list's Space and arrows.
export function controlOwnsKey(target: KeyTarget, key: string): boolean {
  switch (target) {
    case "text":
      return true;
    case "range":
      return /^(Arrow|Page|Home$|End$)/.test(key);
    case "button":
      return key === " ";
    case "list":
      return key === " " || key.startsWith("Arrow");
    case "other":
      return false;
  }
}

export function keyTargetOf(element: Element | null): KeyTarget {
  if (!(element instanceof HTMLElement)) return "other";
  if (element.isContentEditable || element.tagName === "TEXTAREA") return "text";
  if (element.tagName === "SELECT") return "list";
  if (element.tagName === "BUTTON") return "button";
  if (!(element instanceof HTMLInputElement)) return "other";
  if (element.type === "range") return "range";
  return /^(button|checkbox|radio|submit|reset)$/.test(element.type) ? "button" : "text";
}
