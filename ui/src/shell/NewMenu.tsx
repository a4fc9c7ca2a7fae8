// The sidebar's "New" menu: a new chat (with its shortcut), a new group, and a new folder (the
// folder editor, or the reason when ten folders exist).

import { IconButton } from "../widgets/IconButton";
import { useText } from "../i18n";
import { shortcutLabel } from "../look";
import { Icon } from "../widgets/icons";
import { openNewChat } from "../stores/shellStore";
import { openNewFolder } from "../stores/organiseDialogs";
import { useMenuButton } from "./useMenuButton";

export function NewMenu() {
  const text = useText();
  const { open, menu, button, toggle, onMenuKeyDown, act } = useMenuButton();
  return (
    <div className="new-menu-anchor">
      <IconButton ref={button} label={text("chat.newMenu")} aria-haspopup="menu" expanded={open} onClick={toggle}>
        <Icon name="edit" />
      </IconButton>
      {open && (
        <div
          ref={menu}
          className="row-menu new-menu"
          role="menu"
          aria-label={text("chat.newMenu")}
          onKeyDown={onMenuKeyDown}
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
