// The menu of the filter strip (a right click on it): a new folder, editing the folder whose
// tab was pressed, and the folder settings.

import { useRef } from "react";
import { useText } from "../i18n";
import { useOpenMenu } from "../lib/useOpenMenu";
import type { Folder } from "../stores/chatRecords";
import { openSettings } from "../stores/shellStore";
import { openFolderEditor, openNewFolder } from "../stores/organiseDialogs";

export function StripMenu({
  folder,
  at,
  onClose,
}: {
  folder: Folder | null;
  at: { x: number; y: number };
  onClose: () => void;
}) {
  const text = useText();
  const menu = useRef<HTMLDivElement>(null);
  useOpenMenu(true, menu, onClose);
  const act = (run: () => void) => () => {
    onClose();
    run();
  };
  return (
    <div
      className="row-menu strip-menu"
      role="menu"
      ref={menu}
      style={{ position: "fixed", insetBlockStart: at.y, insetInlineStart: at.x }}
      onKeyDown={(event) => {
        if (event.key === "Escape") {
          event.preventDefault();
          onClose();
        }
      }}
    >
      <button type="button" role="menuitem" onClick={act(() => openNewFolder())}>
        {text("org.newFolder")}
      </button>
      {folder && (
        <button type="button" role="menuitem" onClick={act(() => openFolderEditor(folder))}>
          {text("folders.edit")}
        </button>
      )}
      <button type="button" role="menuitem" onClick={act(() => openSettings("folders"))}>
        {text("folders.manage")}
      </button>
    </div>
  );
}
