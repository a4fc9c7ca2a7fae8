// Text size, density, contrast, GIFs and motion, kept under "qz.look" and applied to the
// document element; the system's own contrast and motion settings count while a member says
// "system".

import { readText, removeKey, writeText } from "../lib/pageStorage";
import { createStore } from "../lib/store";
import {
  appliedLook,
  defaultLook,
  gifsPlay,
  lookText,
  parseLook,
  stepSize,
  type LookPrefs,
  type TextSize,
} from "../lib/lookPrefs";
import { readSystemLook } from "../lib/systemLook";
import { setWebViewZoom } from "../lib/windowShell";

const lookKey = "qz.look";

export const lookStore = createStore<LookPrefs & { gifsPlay: boolean }>({ ...defaultLook, gifsPlay: true });

let lastZoom = 1;

function toggle(root: HTMLElement, name: string, value: string | null): void {
  if (value === null) delete root.dataset[name];
  else root.dataset[name] = value;
}

export function applyLook(root: HTMLElement | undefined = globalThis.document?.documentElement): void {
  const { gifsPlay: _playing, ...prefs } = lookStore.get();
  const system = readSystemLook();
  const look = appliedLook(prefs, system);
  lookStore.set({ gifsPlay: gifsPlay(prefs, system) });
  if (root) {
    toggle(root, "density", look.density);
    toggle(root, "contrast", look.contrast);
    root.dataset.motion = look.motion;
    root.style.setProperty("--zoom", String(look.zoom));
  }
  if (look.zoom !== lastZoom) {
    lastZoom = look.zoom;
    setWebViewZoom(look.zoom).catch(() => undefined);
  }
}

function change(next: Partial<LookPrefs>): void {
  const { gifsPlay: _playing, ...prefs } = { ...lookStore.get(), ...next };
  const text = lookText(prefs);
  if (text === null) removeKey(lookKey);
  else writeText(lookKey, text);
  lookStore.set(next);
  applyLook();
}

export const setSize = (size: TextSize) => change({ size });
export const stepLookSize = (direction: 1 | -1) => change({ size: stepSize(lookStore.get().size, direction) });
export const setDensity = (density: LookPrefs["density"]) => change({ density });
export const setContrast = (contrast: LookPrefs["contrast"]) => change({ contrast });
export const setGifs = (gifs: LookPrefs["gifs"]) => change({ gifs });
export const setMotion = (motion: LookPrefs["motion"]) => change({ motion });

export function loadLook(): void {
  lookStore.set(parseLook(readText(lookKey)));
}
