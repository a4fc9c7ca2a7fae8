// A button of the sidebar head that opens a menu under it: the first choice takes the focus, a
// press outside both or Escape closes it (Escape giving the focus back to the button), and a
// choice closes it before it runs.

import { useRef, useState, type KeyboardEvent } from "react";
import { useOpenMenu } from "../lib/useOpenMenu";

export function useMenuButton() {
  const [open, setOpen] = useState(false);
  const menu = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);

  useOpenMenu(open, menu, () => setOpen(false), button);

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
