// The thread panel's width: kept in local storage, changed by dragging its grip or by the arrow
// keys on it, and stored when a drag ends or at each key.

import { useCallback, useRef, useState, type KeyboardEvent, type PointerEvent } from "react";
import { readThreadWidth, threadWidthKey, widthAfterDrag, widthAfterKey } from "./threadPanel.rules";

function storedWidth(): number {
  try {
    return readThreadWidth(localStorage.getItem(threadWidthKey));
  } catch {
    return readThreadWidth(null);
  }
}

function storeWidth(px: number): void {
  try {
    localStorage.setItem(threadWidthKey, String(px));
  } catch {
    // Unwritable storage leaves the width for this run only.
  }
}

const rtl = () => document.documentElement.dir === "rtl";

export function useThreadWidth() {
  const [width, setWidth] = useState(storedWidth);
  const latest = useRef(width);
  latest.current = width;

  // The drag follows the pointer over the whole window, so a fast move off the grip keeps it.
  const onPointerDown = useCallback((event: PointerEvent<HTMLElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    const startX = event.clientX;
    const startWidth = latest.current;
    let now = startWidth;
    const move = (moved: globalThis.PointerEvent) => {
      now = widthAfterDrag(startWidth, startX, moved.clientX, rtl());
      setWidth(now);
    };
    const end = () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", end);
      window.removeEventListener("pointercancel", end);
      storeWidth(now);
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", end);
    window.addEventListener("pointercancel", end);
  }, []);
  const onKeyDown = useCallback((event: KeyboardEvent<HTMLElement>) => {
    const next = widthAfterKey(latest.current, event.key, rtl());
    if (next === null) return;
    event.preventDefault();
    setWidth(next);
    storeWidth(next);
  }, []);

  return { width, grip: { onPointerDown, onKeyDown } };
}
