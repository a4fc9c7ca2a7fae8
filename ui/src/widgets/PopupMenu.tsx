// A button that opens a short menu of choices under it, or above it where it would not be seen
// whole below; a choice, Escape or a press elsewhere closes it.

import { useLayoutEffect, useRef, useState } from "react";
import { useOpenMenu } from "../lib/useOpenMenu";
import { opensUpward, visibleSpan } from "./popupMenuPlace";

export interface MenuChoice {
  key: string;
  label: string;
  danger?: boolean;
  // Shown but not offered (a host's mute of someone already muted).
  disabled?: boolean;
  run: () => void;
}

export function PopupMenu({
  label,
  buttonText,
  className = "button",
  choices,
}: {
  label: string;
  buttonText?: string;
  className?: string;
  choices: readonly MenuChoice[];
}) {
  const [open, setOpen] = useState(false);
  const [upward, setUpward] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  const toggle = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  // Placed before the menu is first painted.
  useLayoutEffect(() => {
    const button = toggle.current;
    if (!open || !menu.current || !button) return;
    setUpward(opensUpward(button.getBoundingClientRect(), menu.current.offsetHeight, visibleSpan(button)));
  }, [open]);
  useOpenMenu(open, box, () => setOpen(false));
  return (
    <div
      className="info-menu-box"
      ref={box}
      onKeyDown={(event) => {
        if (event.key !== "Escape" || !open) return;
        // The menu closes alone; the panel and dialogs under it stay.
        event.preventDefault();
        event.stopPropagation();
        setOpen(false);
      }}
    >
      <button
        ref={toggle}
        type="button"
        className={className}
        aria-haspopup="menu"
        aria-expanded={open}
        aria-label={buttonText ? undefined : label}
        title={buttonText || open ? undefined : label}
        onClick={() => setOpen(!open)}
      >
        {buttonText ?? "⋯"}
      </button>
      {open && (
        <div ref={menu} className="row-menu info-menu" role="menu" aria-label={label} data-upward={upward || undefined}>
          {choices.map((choice) => (
            <button
              key={choice.key}
              type="button"
              role="menuitem"
              className={choice.danger ? "danger" : undefined}
              disabled={choice.disabled}
              onClick={() => {
                setOpen(false);
                choice.run();
              }}
            >
              {choice.label}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
