// The look settings kept on this computer ("qz.theme", "qz.look") and what they make of the
// document once the system's own preferences are known. Pure, so the rules are tested alone.

export type ThemePref = "light" | "dark" | "system";
export type Theme = "light" | "dark";

export const textSizes = [0.9, 1, 1.12, 1.25] as const;
export type TextSize = (typeof textSizes)[number];

export interface LookPrefs {
  size: TextSize;
  density: "comfortable" | "compact";
  contrast: "system" | "normal" | "more";
  gifs: "system" | "on" | "off";
  motion: "system" | "full" | "reduced";
}

export const defaultLook: LookPrefs = {
  size: 1,
  density: "comfortable",
  contrast: "system",
  gifs: "system",
  motion: "system",
};

// What the system says, read from its media queries.
export interface SystemLook {
  dark: boolean;
  moreContrast: boolean;
  reducedMotion: boolean;
}

export function parseThemePref(stored: string | null): ThemePref {
  return stored === "light" || stored === "dark" ? stored : "system";
}

export function appliedTheme(pref: ThemePref, system: Pick<SystemLook, "dark">): Theme {
  if (pref === "system") return system.dark ? "dark" : "light";
  return pref;
}

const choices: { [K in keyof LookPrefs]: readonly LookPrefs[K][] } = {
  size: textSizes,
  density: ["comfortable", "compact"],
  contrast: ["system", "normal", "more"],
  gifs: ["system", "on", "off"],
  motion: ["system", "full", "reduced"],
};

// Each member is checked on its own, so one bad member keeps the others.
export function parseLook(stored: string | null): LookPrefs {
  if (stored === null) return defaultLook;
  let value: unknown;
  try {
    value = JSON.parse(stored);
  } catch {
    return defaultLook;
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) return defaultLook;
  const record = value as Record<string, unknown>;
  const pick = <K extends keyof LookPrefs>(key: K): LookPrefs[K] =>
    (choices[key] as readonly unknown[]).includes(record[key]) ? (record[key] as LookPrefs[K]) : defaultLook[key];
  return {
    size: pick("size"),
    density: pick("density"),
    contrast: pick("contrast"),
    gifs: pick("gifs"),
    motion: pick("motion"),
  };
}

// The text to store, or null when every member is its default and the key goes away.
export function lookText(prefs: LookPrefs): string | null {
  const keys = Object.keys(defaultLook) as (keyof LookPrefs)[];
  if (keys.every((key) => prefs[key] === defaultLook[key])) return null;
  return JSON.stringify(prefs);
}

// One step along the sizes; beyond either end nothing changes.
export function stepSize(size: TextSize, direction: 1 | -1): TextSize {
  const next = textSizes.indexOf(size) + direction;
  return next < 0 || next >= textSizes.length ? size : textSizes[next];
}

export interface AppliedLook {
  density: "compact" | null;
  contrast: "more" | null;
  motion: "full" | "reduced";
  zoom: TextSize;
}

export function appliedLook(prefs: LookPrefs, system: SystemLook): AppliedLook {
  const moreContrast = prefs.contrast === "more" || (prefs.contrast === "system" && system.moreContrast);
  const reduced = prefs.motion === "reduced" || (prefs.motion === "system" && system.reducedMotion);
  return {
    density: prefs.density === "compact" ? "compact" : null,
    contrast: moreContrast ? "more" : null,
    motion: reduced ? "reduced" : "full",
    zoom: prefs.size,
  };
}

export function gifsPlay(prefs: LookPrefs, system: Pick<SystemLook, "reducedMotion">): boolean {
  return prefs.gifs === "on" || (prefs.gifs === "system" && !system.reducedMotion);
}

// "qz.motionScale" stretches a few long animations for a closer look; nothing in the page
// writes it. Anything but a number above 0 and at most 50 counts as 1.
export function parseMotionScale(stored: string | null): number {
  const value = stored === null || stored.trim() === "" ? NaN : Number(stored);
  return value > 0 && value <= 50 ? value : 1;
}
