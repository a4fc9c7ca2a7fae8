// Selecting messages with the pointer: holding a message (or dragging from it to another)
// selects the run between them; while some are selected a click toggles one, and the menu and
// controls of selected messages stay out of the way. The selection ends with the chat.

import { useEffect, useRef, type RefObject } from "react";
import type { Uuid } from "../commands";
import { useStore } from "../lib/store";
import type { Message } from "../stores/chatRecords";
import { messageAt, messageRows } from "./messageRows";
import { dragged, selectionStore, stillShown, toggled } from "./selection.rules";

const controls =
  'button, a, input, textarea, select, audio, video, [role="slider"], [role="button"], [contenteditable="true"]';
const holdMs = 450;
const slopPx = 6;
const noneSelected: ReadonlySet<Uuid> = new Set();

export interface DragSelection {
  selected: ReadonlySet<Uuid>;
  handlers: {
    onPointerDown: (event: React.PointerEvent) => void;
    onPointerMove: (event: React.PointerEvent) => void;
    onPointerUp: () => void;
    onPointerCancel: () => void;
    onClickCapture: (event: React.MouseEvent) => void;
    onContextMenuCapture: (event: React.MouseEvent) => void;
  };
}

export function useDragSelection(
  chatId: Uuid,
  messages: readonly Message[],
  viewport: RefObject<HTMLDivElement | null>,
): DragSelection {
  const selection = useStore(selectionStore);
  const selected = selection.chatId === chatId ? selection.ids : noneSelected;
  const gesture = useRef<{
    startId: Uuid;
    x: number;
    y: number;
    timer: ReturnType<typeof setTimeout>;
    dragging: boolean;
    base: ReadonlySet<Uuid>;
  } | null>(null);
  const swallowClick = useRef(false);

  // The selection keeps only messages still shown, and ends with the chat.
  useEffect(() => {
    const current = selectionStore.get();
    if (current.chatId !== chatId) return;
    const ids = stillShown(current.ids, messages);
    if (ids.size !== current.ids.size) selectionStore.set(ids.size === 0 ? { chatId: null, ids } : { chatId, ids });
  }, [messages, chatId]);
  useEffect(
    () => () => {
      if (selectionStore.get().chatId === chatId) selectionStore.set({ chatId: null, ids: new Set() });
    },
    [chatId],
  );

  const order = () => messageRows(viewport.current);
  const nearest = (y: number) => {
    let best: HTMLElement | null = null;
    let distance = Infinity;
    for (const el of order()) {
      const r = el.getBoundingClientRect();
      const d = y < r.top ? r.top - y : y > r.bottom ? y - r.bottom : 0;
      if (d < distance) {
        distance = d;
        best = el;
      }
    }
    return best;
  };
  const dragTo = (y: number) => {
    const g = gesture.current;
    const el = nearest(y);
    if (!g || !el) return;
    window.getSelection()?.removeAllRanges();
    const ids = dragged(
      order().map((m) => m.dataset.id!),
      g.base,
      g.startId,
      el.dataset.id!,
    );
    selectionStore.set(ids.size === 0 ? { chatId: null, ids } : { chatId, ids });
  };
  const onPointerDown = (event: React.PointerEvent) => {
    if (event.button !== 0 || event.pointerType === "touch") return;
    const el = messageAt(event.target);
    if (!el) return;
    if (selected.size === 0 && (event.target as Element).closest(controls)) return;
    const startId = el.dataset.id!;
    const base = selected;
    const timer = setTimeout(() => {
      if (gesture.current) {
        gesture.current.dragging = true;
        dragTo(gesture.current.y);
      }
    }, holdMs);
    gesture.current = { startId, x: event.clientX, y: event.clientY, timer, dragging: false, base };
  };
  const onPointerMove = (event: React.PointerEvent) => {
    const g = gesture.current;
    if (!g) return;
    if (!g.dragging) {
      const over = messageAt(event.target);
      if (over && over.dataset.id !== g.startId) g.dragging = true;
      else if (Math.hypot(event.clientX - g.x, event.clientY - g.y) > slopPx) {
        clearTimeout(g.timer);
        gesture.current = null;
        return;
      } else {
        g.y = event.clientY;
        return;
      }
    }
    g.y = event.clientY;
    dragTo(event.clientY);
  };
  const onPointerUp = () => {
    const g = gesture.current;
    if (!g) return;
    clearTimeout(g.timer);
    swallowClick.current = g.dragging;
    gesture.current = null;
  };
  const onClickCapture = (event: React.MouseEvent) => {
    if (swallowClick.current) {
      swallowClick.current = false;
      event.preventDefault();
      event.stopPropagation();
      return;
    }
    const el = messageAt(event.target);
    if (el && selected.size > 0) {
      event.preventDefault();
      event.stopPropagation();
      selectionStore.set(toggled(selectionStore.get(), chatId, el.dataset.id!));
    }
  };
  const onContextMenuCapture = (event: React.MouseEvent) => {
    if (selected.size > 0 && messageAt(event.target)) {
      event.preventDefault();
      event.stopPropagation();
    }
  };

  return {
    selected,
    handlers: {
      onPointerDown,
      onPointerMove,
      onPointerUp,
      onPointerCancel: onPointerUp,
      onClickCapture,
      onContextMenuCapture,
    },
  };
}
