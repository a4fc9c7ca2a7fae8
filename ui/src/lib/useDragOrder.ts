// Reordering the rows of a block by dragging: a primary-button press on a row starts a drag
// after a few pixels, the row follows the pointer within the block while the others make room,
// and releasing on a new place hands the new order over. The click that ends a drag is
// swallowed; a drop in place, a cancel or Escape puts the rows back.

import { useCallback, useRef, type PointerEvent as ReactPointerEvent } from "react";
import { dragStartPx, dropIndex, movedTo, shiftOf } from "./dragOrder.rules";

const reducedMotion = () => window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;

export function useDragOrder<E extends HTMLElement>(
  ids: readonly string[],
  onReorder: (ids: string[]) => void,
  attr = "data-drag-id",
) {
  const container = useRef<E | null>(null);
  const latest = useRef({ ids, onReorder });
  latest.current = { ids, onReorder };

  const onPointerDown = useCallback(
    (event: ReactPointerEvent<E>) => {
      if (event.button !== 0 || !container.current) return;
      const row = (event.target as Element).closest<HTMLElement>(`[${attr}]`);
      const order = latest.current.ids;
      const from = row ? order.indexOf(row.getAttribute(attr) ?? "") : -1;
      if (!row || from < 0 || order.length < 2) return;
      const rows = order.map((id) => container.current!.querySelector<HTMLElement>(`[${attr}="${CSS.escape(id)}"]`));
      if (rows.some((el) => el === null)) return;
      const boxes = rows.map((el) => el!.getBoundingClientRect());
      const mids = boxes.map((box) => box.top + box.height / 2);
      const step = boxes.length > 1 ? Math.abs(mids[1]! - mids[0]!) : boxes[0]!.height;
      // As far as the first row's middle and the last's: rows that differ in height (a border
      // between them) still let the dragged one reach either end.
      const top = mids[0]! - mids[from]!;
      const bottom = mids.at(-1)! - mids[from]!;
      const startY = event.clientY;
      let dragging = false;
      let to = from;

      const paint = (dy: number) => {
        const motion = reducedMotion() ? "none" : "transform 160ms ease";
        rows.forEach((el, i) => {
          if (i === from) {
            el!.style.transform = `translateY(${dy}px) scale(1.02)`;
            el!.style.transition = "none";
            el!.style.zIndex = "2";
            el!.style.position = "relative";
          } else {
            el!.style.transform = `translateY(${shiftOf(i, from, to, step)}px)`;
            el!.style.transition = motion;
          }
        });
      };
      const restore = () =>
        rows.forEach((el) => {
          el!.style.transform = "";
          el!.style.transition = "";
          el!.style.zIndex = "";
          el!.style.position = "";
        });
      const move = (moved: PointerEvent) => {
        const dy = Math.min(bottom, Math.max(top, moved.clientY - startY));
        if (!dragging && Math.abs(moved.clientY - startY) < dragStartPx) return;
        dragging = true;
        to = dropIndex(mids, from, dy);
        paint(dy);
      };
      const stop = () => {
        window.removeEventListener("pointermove", move);
        window.removeEventListener("pointerup", drop);
        window.removeEventListener("pointercancel", cancel);
        window.removeEventListener("keydown", escape, true);
      };
      const swallowClick = () => {
        const swallow = (click: MouseEvent) => {
          click.stopPropagation();
          click.preventDefault();
        };
        window.addEventListener("click", swallow, { capture: true, once: true });
        // A drop that makes no click must not swallow a later one.
        setTimeout(() => window.removeEventListener("click", swallow, { capture: true }), 0);
      };
      const drop = () => {
        stop();
        restore();
        if (!dragging) return;
        swallowClick();
        if (to !== from) latest.current.onReorder(movedTo(latest.current.ids, from, to));
      };
      const cancel = () => {
        stop();
        restore();
      };
      const escape = (key: KeyboardEvent) => {
        if (key.key !== "Escape" || !dragging) return;
        key.preventDefault();
        key.stopPropagation();
        dragging = false;
        cancel();
      };
      window.addEventListener("pointermove", move);
      window.addEventListener("pointerup", drop);
      window.addEventListener("pointercancel", cancel);
      window.addEventListener("keydown", escape, true);
    },
    [attr],
  );

  return { containerProps: { ref: container, onPointerDown } };
}
