// A button of the sidebar head that opens a menu under it: the first choice takes the focus, a
// press outside both or Escape closes it (Escape giving the focus back to the button), and a
// choice closes it before it runs.

import { useEffect, useRef, useState, type KeyboardEvent } from "react";

export function useMenuButton() {
  const [open, setOpen] = useState(false);
  const menu = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    if (!open) return;
    menu.current?.querySelector<HTMLElement>("[role='menuitem']")?.focus();
    const away = (event: PointerEvent) => {
      const target = event.target as Node;
      if (!menu.current?.contains(target) && !button.current?.contains(target)) setOpen(false);
    };
    document.addEventListener("pointerdown", away);
    return () => document.removeEventListener("pointerdown", away);
  }, [open]);

  return {
    open,
    menu,
    button,
    toggle: () => setOpen((was) => !was),
    onMenuKeyDown: (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      setOpen(false);
      button.current?.focus();
    },
    act: (run: () => void) => () => {
      setOpen(false);
      run();
    },
  };
}
