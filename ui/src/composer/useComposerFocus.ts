// Where the caret goes: into the text, after its draft, once the chat is open (the composer is
// keyed by the chat), and back into it whenever a reply, an edit, a staging or another view
// asks (the store's focus counter).

import { useEffect, type RefObject } from "react";

export function useComposerFocus(area: RefObject<HTMLTextAreaElement | null>, focusTick: number): void {
  useEffect(() => {
    const field = area.current;
    if (!field) return;
    field.focus({ preventScroll: true });
    field.setSelectionRange(field.value.length, field.value.length);
  }, [area]);
  useEffect(() => {
    if (focusTick > 0) area.current?.focus();
  }, [area, focusTick]);
}
