// The theme: light, dark or following the system, kept under "qz.theme" and shown as the
// document's data-theme. After each change the window takes the page's surface colour, so a
// resize never flashes another colour.

import { readText, removeKey, writeText } from "../lib/pageStorage";
import { createStore } from "../lib/store";
import { appliedTheme, parseThemePref, type Theme, type ThemePref } from "../lib/lookPrefs";
import { readSystemLook } from "../lib/systemLook";
import { inShell, opaqueColour, setWindowBackground } from "../lib/windowShell";

const themeKey = "qz.theme";

export const themeStore = createStore<{ pref: ThemePref; theme: Theme }>({
  pref: "system",
  theme: "light",
});

let lastBackground: string | null = null;

async function syncWindowBackground(root: HTMLElement): Promise<void> {
  if (!inShell()) return;
  const colour = opaqueColour(getComputedStyle(root).getPropertyValue("--surface"));
  if (!colour) {
    // The page's style sheet may not be applied yet when the theme is first set at start: the
    // window takes the colour once it is, or it would keep its own until the next change.
    const page = root.ownerDocument;
    if (page.readyState !== "complete") {
      page.defaultView?.addEventListener("load", () => void syncWindowBackground(root), { once: true });
    }
    return;
  }
  const id = colour.join(",");
  if (id === lastBackground) return;
  lastBackground = id;
  try {
    await setWindowBackground(colour);
  } catch {
    // Forgotten, so the next theme change tries again.
    lastBackground = null;
  }
}

export function applyTheme(root: HTMLElement | undefined = globalThis.document?.documentElement): void {
  const theme = appliedTheme(themeStore.get().pref, readSystemLook());
  themeStore.set({ theme });
  if (!root) return;
  root.dataset.theme = theme;
  void syncWindowBackground(root);
}

export function setThemePref(pref: ThemePref): void {
  if (pref === "system") removeKey(themeKey);
  else writeText(themeKey, pref);
  themeStore.set({ pref });
  applyTheme();
}

export function loadThemePref(): void {
  themeStore.set({ pref: parseThemePref(readText(themeKey)) });
}
