// The sidebar's "New" menu: a new chat (with its shortcut), a new group, and a new folder (the
// folder editor, or the reason when ten folders exist).

import { useEffect, useRef, useState } from "react";
import { useText } from "../i18n";
import { shortcutLabel } from "../look";
import { Icon } from "../widgets/icons";
import { openNewChat } from "../stores/shellStore";
import { openNewFolder } from "../folders/organiseDialogs";

export function NewMenu() {
  const text = useText();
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

  const act = (run: () => void) => () => {
    setOpen(false);
    run();
  };
  return (
    <div className="new-menu-anchor">
      <button
        ref={button}
        type="button"
        className="icon-button"
        title={text("chat.newMenu")}
        aria-label={text("chat.newMenu")}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((was) => !was)}
      >
        <Icon name="edit" />
      </button>
      {open && (
        <div
          ref={menu}
          className="row-menu new-menu"
          role="menu"
          aria-label={text("chat.newMenu")}
          onKeyDown={(event) => {
            if (event.key !== "Escape") return;
            event.preventDefault();
            setOpen(false);
            button.current?.focus();
          }}
        >
          <button type="button" role="menuitem" onClick={act(() => openNewChat("chat"))}>
            <span>{text("chat.new")}</span>
            <kbd dir="ltr">{shortcutLabel("mod+n")}</kbd>
          </button>
          <button type="button" role="menuitem" onClick={act(() => openNewChat("group"))}>
            {text("chat.newGroup")}
          </button>
          <button type="button" role="menuitem" onClick={act(() => openNewFolder())}>
            {text("chat.newFolder")}
          </button>
        </div>
      )}
    </div>
  );
}
