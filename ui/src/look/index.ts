// How the page looks: theme, look settings, tokens and fonts (look.css), icons and shortcuts.

import "./look.css";

export { startLook, startTheme } from "./startLook";
export { loadTextFonts } from "./textFonts";
export { themeStore, setThemePref, applyTheme } from "../stores/themeStore";
export {
  lookStore,
  applyLook,
  setSize,
  stepLookSize,
  setDensity,
  setContrast,
  setGifs,
  setMotion,
} from "../stores/lookStore";
export {
  textSizes,
  parseMotionScale,
  type LookPrefs,
  type ThemePref,
  type Theme,
  type TextSize,
} from "../lib/lookPrefs";
export { matchesShortcut, shortcutLabel, shortcutKey, modHeld, onMac, type KeyPress } from "../lib/keys";
