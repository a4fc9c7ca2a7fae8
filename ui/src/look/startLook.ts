// Module start-up of the look, before anything is drawn: the theme (following the system while
// it says "system"), then the look settings with the text-size keys.

import { applyLook, lookStore, loadLook, setSize, stepLookSize } from "../stores/lookStore";
import { onMac } from "../lib/keys";
import { watchSystemLook } from "../lib/systemLook";
import { applyTheme, loadThemePref } from "../stores/themeStore";
import { zoomKeyAction } from "./zoomKeys";

export function startTheme(): () => void {
  loadThemePref();
  applyTheme();
  return watchSystemLook(applyTheme);
}

function onZoomKey(event: KeyboardEvent): void {
  const action = zoomKeyAction(event, onMac());
  if (!action) return;
  event.preventDefault();
  event.stopPropagation();
  if (action === "reset") setSize(1);
  else stepLookSize(action === "bigger" ? 1 : -1);
}

export function startLook(target: Pick<Window, "addEventListener" | "removeEventListener"> = window): () => void {
  loadLook();
  applyLook();
  const stopWatching = watchSystemLook(() => applyLook());
  target.addEventListener("keydown", onZoomKey, { capture: true });
  return () => {
    stopWatching();
    target.removeEventListener("keydown", onZoomKey, { capture: true });
  };
}

export { lookStore };
