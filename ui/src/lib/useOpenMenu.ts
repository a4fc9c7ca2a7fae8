// While a menu is open: its first item takes the focus, and a press anywhere outside the menu
// (and outside the button that toggles it, when given) closes it.

import { useEffect, type RefObject } from "react";

// `close` should keep its identity across renders: a new one focuses the first item again.
export function useOpenMenu(
  open: boolean,
  menu: RefObject<HTMLElement | null>,
  close: () => void,
  toggle?: RefObject<HTMLElement | null>,
): void {
  useEffect(() => {
    if (!open) return;
    menu.current?.querySelector<HTMLElement>("[role^='menuitem']")?.focus();
    const away = (event: PointerEvent) => {
      const target = event.target as Node;
      if (!menu.current?.contains(target) && !toggle?.current?.contains(target)) close();
    };
    document.addEventListener("pointerdown", away);
    return () => document.removeEventListener("pointerdown", away);
  }, [open, menu, close, toggle]);
}
