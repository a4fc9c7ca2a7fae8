// The measured heights of a list's drawn items (the elements with a `data-key` inside the box),
// kept by key after each render, so that spacers match the items once they scroll away.

import { useLayoutEffect, useRef, type RefObject } from "react";

export function useMeasuredHeights(box: RefObject<HTMLElement | null>): RefObject<Map<string, number>> {
  const heights = useRef(new Map<string, number>());
  useLayoutEffect(() => {
    box.current?.querySelectorAll<HTMLElement>("[data-key]").forEach((el) => {
      // Margins count: a spacer stands for the whole place the item took.
      const style = getComputedStyle(el);
      heights.current.set(
        el.dataset.key!,
        el.offsetHeight + parseFloat(style.marginBlockStart) + parseFloat(style.marginBlockEnd),
      );
    });
  });
  return heights;
}
