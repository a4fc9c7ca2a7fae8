import { useLayoutEffect, useState, type RefObject } from "react";

// Whether a pop-up hung below its run would run past the bottom of the box that scrolls the
// text, while there is room for it above the run: a run in the newest message would otherwise
// open its pop-up under the composer. Asked again whenever the pop-up's size changes.
export function useOpensAbove(popUp: RefObject<HTMLElement | null>): boolean {
  const [above, setAbove] = useState(false);
  useLayoutEffect(() => {
    const el = popUp.current;
    const run = el?.parentElement;
    const box = run && scrollingBox(run);
    if (!el || !run || !box) return;
    const place = () => {
      const bounds = box.getBoundingClientRect();
      const own = el.getBoundingClientRect();
      const room = run.getBoundingClientRect().top - bounds.top;
      if (own.bottom > bounds.bottom && room >= own.height) setAbove(true);
    };
    place();
    const sizes = new ResizeObserver(place);
    sizes.observe(el);
    return () => sizes.disconnect();
  }, [popUp]);
  return above;
}

function scrollingBox(from: HTMLElement): HTMLElement | null {
  for (let el = from.parentElement; el; el = el.parentElement) {
    const overflow = getComputedStyle(el).overflowY;
    if (overflow === "auto" || overflow === "scroll" || overflow === "hidden") return el;
  }
  return null;
}
