// The video player's stored settings and remembered positions.

export interface PlayerSettings {
  volume: number;
  muted: boolean;
  rate: number;
}

const rates = [0.5, 0.75, 1, 1.25, 1.5, 2];

// Reads `qz.player`, each field falling back to its default when missing or out of range.
export function playerSettings(value: unknown): PlayerSettings | undefined {
  if (typeof value !== "object" || value === null) return undefined;
  const { volume, muted, rate } = value as Record<string, unknown>;
  return {
    volume: typeof volume === "number" && volume >= 0 && volume <= 1 ? volume : 1,
    muted: muted === true,
    rate: typeof rate === "number" && rates.includes(rate) ? rate : 1,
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
