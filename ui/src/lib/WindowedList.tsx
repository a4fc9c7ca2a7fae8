// A long list that draws only the items near its viewport, spacers of their measured (or
// estimated) height standing for the rest. The focused item with its neighbours, the selected
// one and any other kept one stay drawn wherever they are, so focus and a screen reader's place
// are never lost; each item tells its place in the whole list (aria-posinset, aria-setsize), as
// most are not in the page. The arrow keys, Home and End move the focus from item to item,
// drawing the one they reach.

import { type KeyboardEvent, type ReactNode, useEffect, useLayoutEffect, useReducer, useRef, useState } from "react";
import { scrollTopShowing, windowParts } from "./listWindow";
import { Spacer } from "./Spacer";
import { useMeasuredHeights } from "./useMeasuredHeights";

const drawMarginPx = 600;

export interface WindowedListProps<T> {
  items: readonly T[];
  itemKey: (item: T) => string;
  renderItem: (item: T) => ReactNode;
  // Kept drawn, and scrolled into view whenever it changes.
  selectedKey: string | null;
  keptKeys?: readonly string[];
  // What the keys move between: the element of each item that takes the focus.
  focusSelector: string;
  // The height of a row until one has been measured.
  estimatePx: number;
  label: string;
  className: string;
  itemClassName: string;
  spacerClassName: string;
}

export function WindowedList<T>({
  items,
  itemKey,
  renderItem,
  selectedKey,
  keptKeys = [],
  focusSelector,
  estimatePx,
  label,
  className,
  itemClassName,
  spacerClassName,
}: WindowedListProps<T>) {
  const box = useRef<HTMLUListElement>(null);
  const heights = useMeasuredHeights(box);
  // Until the first frame is painted the viewport is taken as the window's: the first render
  // draws only the rows that could show, and its commit renders nothing again; the viewport is
  // read after that frame, and the rows beyond it follow.
  const [scroll, setScroll] = useState(() => ({ top: 0, client: window.innerHeight, first: true }));
  // Read by the next render, which scrolling or a change of the items brings: an item can only
  // take the focus while it is drawn, so the focus itself needs no render of the list, unless an
  // item next to it is not drawn (see onFocus).
  const focusedKey = useRef<string | null>(null);
  const focusWanted = useRef<string | null>(null);
  const [, redraw] = useReducer((n: number) => n + 1, 0);

  const keys = items.map(itemKey);
  // Rows not drawn yet are as high as most rows drawn so far, so the spacers are right from the
  // start in a list of like rows.
  const estimate = typicalHeight(heights.current, estimatePx);
  const sizes = keys.map((key) => heights.current.get(key) ?? estimate);
  const focusedAt = focusedKey.current === null ? -1 : keys.indexOf(focusedKey.current);
  const kept = [
    ...(focusedAt < 0 ? [] : [focusedAt - 1, focusedAt, focusedAt + 1]),
    ...[selectedKey, focusWanted.current, ...keptKeys].filter((key) => key !== null).map((key) => keys.indexOf(key)),
  ];
  const parts = windowParts(sizes, scroll.top, scroll.client, scroll.first ? 0 : drawMarginPx, kept);

  const measure = () => {
    const el = box.current;
    if (!el) return;
    setScroll((now) =>
      !now.first && now.top === el.scrollTop && now.client === el.clientHeight
        ? now
        : { top: el.scrollTop, client: el.clientHeight, first: false },
    );
  };

  // After each render: the viewport's real size, and the focus a key asked for once it is drawn.
  const measureAsked = useRef(false);
  useLayoutEffect(() => {
    if (!scroll.first || typeof requestAnimationFrame !== "function") measure();
    else {
      // The spacers stand for the rows at the height just measured, as the frame shows them.
      if (typicalHeight(heights.current, estimatePx) !== estimate) redraw();
      if (!measureAsked.current) {
        measureAsked.current = true;
        requestAnimationFrame(() => setTimeout(measure, 0));
      }
    }
    const key = focusWanted.current;
    if (key === null) return;
    const target = focusable(box.current, key, focusSelector);
    if (!target) return;
    focusWanted.current = null;
    target.focus({ preventScroll: true });
    target.scrollIntoView({ block: "nearest" });
  });

  useEffect(() => {
    const el = box.current;
    if (!el || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  // A newly selected item is brought into view, drawn or not.
  useLayoutEffect(() => {
    const el = box.current;
    const index = selectedKey === null ? -1 : keys.indexOf(selectedKey);
    if (!el || index < 0) return;
    const top = scrollTopShowing(sizes, index, el.scrollTop, el.clientHeight);
    if (top !== el.scrollTop) {
      el.scrollTop = top;
      measure();
    }
    // Only a change of the selection scrolls.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [selectedKey]);

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    const el = box.current;
    const at = itemAt(event.target, el, focusSelector);
    if (!el || at === null) return;
    const index = keys.indexOf(at);
    const next =
      event.key === "ArrowDown"
        ? index + 1
        : event.key === "ArrowUp"
          ? index - 1
          : event.key === "Home"
            ? 0
            : event.key === "End"
              ? keys.length - 1
              : -1;
    if (next < 0 || next >= keys.length || next === index) return;
    event.preventDefault();
    const target = focusable(el, keys[next], focusSelector);
    if (target) {
      target.focus({ preventScroll: true });
      target.scrollIntoView({ block: "nearest" });
      return;
    }
    focusWanted.current = keys[next];
    el.scrollTop = scrollTopShowing(sizes, next, el.scrollTop, el.clientHeight);
    setScroll({ top: el.scrollTop, client: el.clientHeight, first: false });
  };

  return (
    <ul
      className={className}
      ref={box}
      aria-label={label}
      onScroll={measure}
      onKeyDown={onKeyDown}
      onFocus={(event) => {
        const key = itemAt(event.target, box.current, "*");
        focusedKey.current = key;
        // Tab moves the focus to whatever follows in the page, and keys can come faster than the
        // frames whose scroll events draw further rows: the focused item's neighbours are kept
        // drawn, so the next Tab or Shift+Tab still lands in the list.
        if (key === null) return;
        const at = keys.indexOf(key);
        const missing = [at - 1, at + 1].some((i) => i >= 0 && i < keys.length && !drawnItem(box.current, keys[i]));
        if (missing) redraw();
      }}
      onBlur={(event) => {
        if (!box.current?.contains(event.relatedTarget as Node | null)) focusedKey.current = null;
      }}
    >
      {parts.flatMap((part, n) =>
        part.kind === "gap"
          ? [<Spacer key={`gap:${n}`} as="li" className={spacerClassName} px={part.px} />]
          : items.slice(part.from, part.to).map((item, i) => (
              <li
                key={keys[part.from + i]}
                className={itemClassName}
                data-key={keys[part.from + i]}
                aria-setsize={items.length}
                aria-posinset={part.from + i + 1}
              >
                {renderItem(item)}
              </li>
            )),
      )}
    </ul>
  );
}

// The most frequent of the first 64 measured heights, or `fallback` before any.
function typicalHeight(heights: ReadonlyMap<string, number>, fallback: number): number {
  const seen = new Map<number, number>();
  let best = fallback;
  let most = 0;
  let read = 0;
  for (const px of heights.values()) {
    const times = (seen.get(px) ?? 0) + 1;
    seen.set(px, times);
    if (times > most) [best, most] = [px, times];
    if ((read += 1) === 64) break;
  }
  return best;
}

// The key of the item whose focusable element (or, with "*", anything inside it) is `target`.
function itemAt(target: EventTarget | null, box: HTMLElement | null, selector: string): string | null {
  if (!(target instanceof Element) || !box) return null;
  const item = target.closest<HTMLElement>("li[data-key]");
  if (!item || !box.contains(item)) return null;
  if (selector !== "*" && !(target.matches(selector) && target.closest("li[data-key]") === item)) return null;
  return item.dataset.key ?? null;
}

function drawnItem(box: HTMLElement | null, key: string): HTMLElement | null {
  return box?.querySelector<HTMLElement>(`li[data-key="${CSS.escape(key)}"]`) ?? null;
}

function focusable(box: HTMLElement | null, key: string, selector: string): HTMLElement | null {
  return drawnItem(box, key)?.querySelector<HTMLElement>(selector) ?? null;
}
