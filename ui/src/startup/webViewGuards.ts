// Guards that keep the web view from acting like a browser: no reload or print keys, no
// browser context menu outside fields and selectable text, no dragging pictures or links out.

import { isTextField } from "../lib/textField";

const swallowedKeys = new Set(["r", "p", "s", "[", "]"]);
const swallowedCodes = new Set(["KeyR", "KeyP", "KeyS", "BracketLeft", "BracketRight"]);

type KeyLike = Pick<KeyboardEvent, "key" | "code" | "ctrlKey" | "metaKey"> & { shiftKey?: boolean };

// Ctrl with Shift and a bracket is no browser key but the window's next and previous filter.
const isFolderKey = (event: KeyLike) =>
  event.shiftKey === true && (event.code === "BracketLeft" || event.code === "BracketRight");

export function isSwallowedKey(event: KeyLike): boolean {
  if (event.key === "F5") return true;
  if (!event.ctrlKey && !event.metaKey) return false;
  if (isFolderKey(event)) return false;
  // The typed character, or the physical key on layouts that type another one there.
  return swallowedKeys.has(event.key.toLowerCase()) || swallowedCodes.has(event.code);
}

function isEditable(target: Element): boolean {
  return isTextField(target) || (target as HTMLElement).isContentEditable === true;
}

// Areas whose selected text may be copied through the web view's own menu.
export const selectableAttribute = "data-selectable";

export function allowsNativeMenu(target: Element | null, selection: Selection | null): boolean {
  if (!target) return false;
  if (isEditable(target)) return true;
  const area = target.closest(`[${selectableAttribute}]`);
  return area !== null && selection !== null && !selection.isCollapsed && selection.toString() !== "";
}

export function installWebViewGuards(target: Window = window): () => void {
  const onKey = (event: KeyboardEvent) => {
    if (!isSwallowedKey(event)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
  };
  const onMenu = (event: MouseEvent) => {
    const element = event.target instanceof Element ? event.target : null;
    if (!allowsNativeMenu(element, target.getSelection())) event.preventDefault();
  };
  const onDrag = (event: DragEvent) => {
    const element = event.target instanceof Element ? event.target : null;
    if (element?.closest("img, a[href]")) event.preventDefault();
  };
  target.addEventListener("keydown", onKey, { capture: true });
  target.addEventListener("contextmenu", onMenu, { capture: true });
  target.addEventListener("dragstart", onDrag, { capture: true });
  return () => {
    target.removeEventListener("keydown", onKey, { capture: true });
    target.removeEventListener("contextmenu", onMenu, { capture: true });
    target.removeEventListener("dragstart", onDrag, { capture: true });
  };
}

// Focus rings show only for keyboard use: a control focused by a pointer press is marked quiet
// until it loses focus, and Tab or an arrow key takes the mark away.
export const quietFocusAttribute = "data-quiet-focus";

export function installQuietFocus(doc: Document = document): () => void {
  let pressed = false;
  const onPointerDown = () => {
    pressed = true;
  };
  const onPointerUp = () => {
    pressed = false;
  };
  const onFocusIn = (event: FocusEvent) => {
    if (!pressed || !(event.target instanceof Element)) return;
    const element = event.target;
    element.setAttribute(quietFocusAttribute, "");
    element.addEventListener("focusout", () => element.removeAttribute(quietFocusAttribute), { once: true });
  };
  const onKey = (event: KeyboardEvent) => {
    pressed = false;
    if (event.key === "Tab" || event.key.startsWith("Arrow")) {
      doc.activeElement?.removeAttribute(quietFocusAttribute);
    }
  };
  doc.addEventListener("pointerdown", onPointerDown, { capture: true });
  doc.addEventListener("pointerup", onPointerUp, { capture: true });
  doc.addEventListener("focusin", onFocusIn, { capture: true });
  doc.addEventListener("keydown", onKey, { capture: true });
  return () => {
    doc.removeEventListener("pointerdown", onPointerDown, { capture: true });
    doc.removeEventListener("pointerup", onPointerUp, { capture: true });
    doc.removeEventListener("focusin", onFocusIn, { capture: true });
    doc.removeEventListener("keydown", onKey, { capture: true });
  };
}

// Which application this window runs.
export function chosenView(search: string): "call" | "main" {
  return new URLSearchParams(search).get("view") === "call" ? "call" : "main";
}
