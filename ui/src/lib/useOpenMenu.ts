// While a menu is open: its first item takes the focus, and a press anywhere outside the menu
// (and outside the button that toggles it, when given) closes it.

import { useEffect, useRef, type RefObject } from "react";

export function useOpenMenu(
  open: boolean,
  menu: RefObject<HTMLElement | null>,
  close: () => void,
  toggle?: RefObject<HTMLElement | null>,
): void {
  // The latest `close`, read when a press comes: callers may pass a new one on every render,
  // and the focus must not go back to the first item each time they do.
  const latestClose = useRef(close);
  useEffect(() => {
    latestClose.current = close;
  });
  useEffect(() => {
    if (!open) return;
    menu.current?.querySelector<HTMLElement>("[role^='menuitem']")?.focus();
    const away = (event: PointerEvent) => {
      const target = event.target as Node;
      if (!menu.current?.contains(target) && !toggle?.current?.contains(target)) latestClose.current();
    };
    document.addEventListener("pointerdown", away);
    return () => document.removeEventListener("pointerdown", away);
  }, [open, menu, toggle]);
}
