// The page's own cut/copy/paste menu for text fields, opened by a context-menu event that no
// one else handled. Pasting reads the clipboard through the native side.

import "./fieldMenu.css";
import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { accountApi } from "../commands";
import { useText, type TextKey } from "../i18n";
import { shortcutLabel } from "../lib/keys";
import { isTextField } from "../lib/textField";
import { fieldMenuItems, fieldMenuShortcuts, type FieldMenuItem } from "./fieldMenu.rules";

type TextField = HTMLInputElement | HTMLTextAreaElement;

interface OpenMenu {
  field: TextField;
  start: number;
  end: number;
  x: number;
  y: number;
}

const labels: Record<FieldMenuItem, TextKey> = {
  cut: "field.cut",
  copy: "field.copy",
  paste: "field.paste",
  selectAll: "field.selectAll",
};

function selectionOf(field: TextField): [number, number] {
  try {
    return [field.selectionStart ?? 0, field.selectionEnd ?? 0];
  } catch {
    // Number inputs have no selection.
    return [0, 0];
  }
}

// Through the editor's own command where it exists, so undo works; else by replacing the range.
function insertText(field: TextField, start: number, end: number, text: string): void {
  field.focus();
  try {
    field.setSelectionRange(start, end);
  } catch {
    // As above.
  }
  if (document.execCommand?.("insertText", false, text)) return;
  field.setRangeText(text, start, end, "end");
  field.dispatchEvent(new Event("input", { bubbles: true }));
}

export function FieldContextMenu() {
  const text = useText();
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const menuRef = useRef<HTMLDivElement | null>(null);

  useEffect(() => {
    const onContextMenu = (event: MouseEvent) => {
      if (event.defaultPrevented || !isTextField(event.target)) return;
      const field = event.target;
      event.preventDefault();
      const [start, end] = selectionOf(field);
      const box = field.getBoundingClientRect();
      const positioned = event.clientX !== 0 || event.clientY !== 0;
      setMenu({
        field,
        start,
        end,
        x: positioned ? event.clientX : box.left,
        y: positioned ? event.clientY : box.bottom,
      });
    };
    document.addEventListener("contextmenu", onContextMenu);
    return () => document.removeEventListener("contextmenu", onContextMenu);
  }, []);

  // Placed through custom properties: the page's policy allows no style attributes.
  useLayoutEffect(() => {
    const element = menuRef.current;
    if (!menu || !element) return;
    element.style.setProperty("--menu-x", `${menu.x}px`);
    element.style.setProperty("--menu-y", `${menu.y}px`);
    element.querySelector<HTMLButtonElement>("button:not(:disabled)")?.focus();
  }, [menu]);

  useEffect(() => {
    if (!menu) return;
    const onPointer = (event: PointerEvent) => {
      if (!menuRef.current?.contains(event.target as Node)) close();
    };
    document.addEventListener("pointerdown", onPointer, { capture: true });
    return () => document.removeEventListener("pointerdown", onPointer, { capture: true });
  });

  if (!menu) return null;
  const { field, start, end } = menu;
  const selected = field.value.slice(start, end);
  const items = fieldMenuItems({
    editable: !field.readOnly && !field.disabled,
    password: field.type === "password",
    selected,
    empty: field.value === "",
  });

  function close() {
    setMenu(null);
    field.focus();
  }

  const actions: Record<FieldMenuItem, () => Promise<void> | void> = {
    async cut() {
      await navigator.clipboard?.writeText(selected).catch(() => undefined);
      insertText(field, start, end, "");
    },
    async copy() {
      await navigator.clipboard?.writeText(selected).catch(() => undefined);
    },
    async paste() {
      let pasted: string | null;
      try {
        pasted = await accountApi.clipboardText();
      } catch {
        return;
      }
      if (pasted) insertText(field, start, end, pasted);
    },
    selectAll() {
      field.focus();
      field.select();
    },
  };
  const run = (item: FieldMenuItem) => {
    close();
    void actions[item]();
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Escape") {
      event.preventDefault();
      close();
      return;
    }
    if (event.key !== "ArrowDown" && event.key !== "ArrowUp") return;
    event.preventDefault();
    const buttons = [...(menuRef.current?.querySelectorAll<HTMLButtonElement>("button:not(:disabled)") ?? [])];
    const at = buttons.indexOf(document.activeElement as HTMLButtonElement);
    const next = (at + (event.key === "ArrowDown" ? 1 : -1) + buttons.length) % buttons.length;
    buttons[next]?.focus();
  };

  const entry = (item: FieldMenuItem) => (
    <button key={item} type="button" role="menuitem" disabled={!items[item]} onClick={() => run(item)}>
      <span>{text(labels[item])}</span>
      <kbd dir="ltr">{shortcutLabel(fieldMenuShortcuts[item])}</kbd>
    </button>
  );

  return (
    <div ref={menuRef} className="field-menu" role="menu" aria-label={text("field.menu")} onKeyDown={onKeyDown}>
      {entry("cut")}
      {entry("copy")}
      {entry("paste")}
      <hr role="separator" />
      {entry("selectAll")}
    </div>
  );
}
