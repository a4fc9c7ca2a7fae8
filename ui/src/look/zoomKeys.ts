// The text-size keys: mod with "+" or "=" bigger, with "-" smaller, with "0" back to the
// default. They work on any layout, so the physical keys count too.

import { modHeld, type KeyPress } from "../lib/keys";

export type ZoomAction = "bigger" | "smaller" | "reset";

export function zoomKeyAction(press: KeyPress, mac: boolean): ZoomAction | null {
  if (!modHeld(press, mac) || press.altKey) return null;
  if (press.key === "+" || press.key === "=" || press.code === "NumpadAdd" || press.code === "Equal") return "bigger";
  if (press.key === "-" || press.code === "NumpadSubtract" || press.code === "Minus") return "smaller";
  if (!press.shiftKey && (press.key === "0" || press.code === "Digit0" || press.code === "Numpad0")) return "reset";
  return null;
}
