// Rows of a list (chats, thread cards) glide from their old place to their new one when the
// list's order changes. Skipped with reduced motion, and when too few of the rows were on show
// before to tell where they came from.

import { useLayoutEffect, useRef, type RefObject } from "react";

export const rowMoveMs = 240;

// Every row but one must have been drawn before for the move to mean anything.
export function worthMoving(before: ReadonlySet<string>, after: readonly string[]): boolean {
  const seen = after.filter((id) => before.has(id)).length;
  return after.length > 1 && seen >= after.length - 1;
}

// The rows are the container's elements that carry `idAttribute`, named by its value.
export function useRowMovement(
  container: RefObject<HTMLElement | null>,
  order: readonly string[],
  idAttribute: string,
): void {
  const tops = useRef(new Map<string, number>());
  // The order the rows were last measured in. Compared item by item after each render rather than
  // kept as one joined text, which a long list would hold at the size of all its ids.
  const measuredOrder = useRef<readonly string[] | null>(null);
  useLayoutEffect(() => {
    // Only a new order moves rows; a scroll or a redraw in place does not.
    if (measuredOrder.current !== null && sameOrder(measuredOrder.current, order)) return;
    measuredOrder.current = order;
    const box = container.current;
    if (!box) return;
    const rows = [...box.querySelectorAll<HTMLElement>(`[${idAttribute}]`)];
    const idOf = (row: HTMLElement) => row.getAttribute(idAttribute)!;
    const now = new Map(rows.map((row) => [idOf(row), row.getBoundingClientRect().top]));
    const before = tops.current;
    tops.current = now;
    const reduced = window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;
    if (reduced || before.size === 0 || !worthMoving(new Set(before.keys()), [...now.keys()])) return;
    for (const row of rows) {
      const was = before.get(idOf(row));
      const dy = was === undefined ? 0 : was - now.get(idOf(row))!;
      if (Math.abs(dy) < 1) continue;
      row.animate([{ transform: `translateY(${dy}px)` }, { transform: "translateY(0)" }], {
        duration: rowMoveMs,
        easing: "ease-out",
      });
    }
  });
}

function sameOrder(a: readonly string[], b: readonly string[]): boolean {
  if (a === b) return true;
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i += 1) if (a[i] !== b[i]) return false;
  return true;
}
