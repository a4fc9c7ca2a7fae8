// The measured heights of a list's drawn items (the elements with a `data-key` inside the box),
// kept by key, so that spacers match the items once they scroll away. An item is read once when
// it is first drawn; after that a size observer tells of its changes, read in one batch after
// the engine's own layout, so a render does not read back every drawn item.

import { useEffect, useLayoutEffect, useRef, type RefObject } from "react";

// The heights by key, and which keys were measured anew since the list last asked, so a long
// list need not look up every key on every render.
export class MeasuredHeights extends Map<string, number> {
  private changed = new Set<string>();

  override set(key: string, px: number): this {
    if (this.get(key) !== px) this.changed?.add(key);
    return super.set(key, px);
  }

  takeChanged(): ReadonlySet<string> {
    const changed = this.changed;
    this.changed = new Set();
    return changed;
  }
}

export function useMeasuredHeights(box: RefObject<HTMLElement | null>): RefObject<MeasuredHeights> {
  const heights = useRef(new MeasuredHeights());
  const watch = useRef<{
    observer: ResizeObserver | null;
    seen: WeakMap<Element, number>;
    watched: Set<Element>;
  } | null>(null);

  useLayoutEffect(() => {
    const root = box.current;
    if (!root) return;
    if (!watch.current) {
      const seen = new WeakMap<Element, number>();
      const observer =
        typeof ResizeObserver === "undefined"
          ? null
          : new ResizeObserver((entries) => {
              const margins = new Map<string, number>();
              for (const entry of entries) {
                const el = entry.target as HTMLElement;
                if (!el.isConnected) continue;
                // The first report of each item repeats what was read when it was drawn.
                if (seen.get(el) === el.offsetHeight) continue;
                seen.set(el, el.offsetHeight);
                heights.current.set(el.dataset.key!, outerHeight(el, margins));
              }
            });
      watch.current = { observer, seen, watched: new Set() };
    }
    const { observer, seen, watched } = watch.current;
    // Items no longer drawn are let go, or a long scroll would leave thousands watched.
    for (const el of watched) {
      if (el.isConnected) continue;
      observer?.unobserve(el);
      watched.delete(el);
    }
    const margins = new Map<string, number>();
    root.querySelectorAll<HTMLElement>("[data-key]").forEach((el) => {
      if (observer && watched.has(el)) return;
      seen.set(el, el.offsetHeight);
      heights.current.set(el.dataset.key!, outerHeight(el, margins));
      if (!observer) return;
      observer.observe(el);
      watched.add(el);
    });
  });

  useEffect(
    () => () => {
      watch.current?.observer?.disconnect();
      watch.current = null;
    },
    [],
  );
  return heights;
}

// Margins count: a spacer stands for the whole place the item took. Items of the same classes
// have the same margins (no rule sets an item's margin by its place among the others), so
// `margins` keeps them by class for one batch of reads, in which nothing changes the styles: a
// scroll draws rows by the dozen, of a few kinds.
function outerHeight(el: HTMLElement, margins: Map<string, number>): number {
  let margin = margins.get(el.className);
  if (margin === undefined) {
    const style = getComputedStyle(el);
    margin = parseFloat(style.marginBlockStart) + parseFloat(style.marginBlockEnd);
    margins.set(el.className, margin);
  }
  return el.offsetHeight + margin;
}
