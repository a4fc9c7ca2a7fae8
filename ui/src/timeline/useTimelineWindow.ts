// Which items are drawn: those near the viewport, with spacers of the measured (or estimated)
// height standing for the rest, and for the messages above whose items are not built yet.

import { useLayoutEffect, useRef, type RefObject } from "react";
import type { WindowRange } from "../lib/listWindow";
import { useMeasuredHeights } from "../lib/useMeasuredHeights";
import { estimatedItemPx, type TimelineItem } from "./timeline.rules";
import type { TimelineView } from "./timelineView";
import { drawMargin, type ScrollPosition } from "./drawnScroll";
import { ItemSizes } from "./itemSizes";

// `more`: how many messages before the built ones the view reaches into, to build and draw
// again; 0 when the drawn items cover it.
export type DrawnRange = WindowRange & { more: number };

export function useTimelineWindow(
  viewport: RefObject<HTMLDivElement | null>,
  view: RefObject<TimelineView>,
): (items: readonly TimelineItem[], earlier: number, scroll: ScrollPosition | null, listed: number) => DrawnRange {
  const heights = useMeasuredHeights(viewport);
  const lastFirst = useRef<{ key: string; y: number; earlier: number; listed: number } | null>(null);
  const sized = useRef<ItemSizes | null>(null);
  const lastRange = useRef({ from: 0, to: 0 });
  // How far the last render drew below the scroll position, for the view to follow.
  const drawnBelow = useRef(0);

  // The snapshot's height follows every render, as drawing more or fewer items changes it too.
  // Messages built in front take their own heights in place of the guess for them, which moves
  // everything below: the view follows the rows drawn for it. Older messages loaded in front are
  // followed by the place keeping, which knows the height they added.
  useLayoutEffect(() => {
    const box = viewport.current;
    const below = drawnBelow.current;
    drawnBelow.current = 0;
    if (box && below > 0) box.scrollTop += below;
    if (box && view.current.firstDone) view.current.snapshot.height = box.scrollHeight;
  });

  // Called while rendering the list, once it is ready; `listed` is how many messages are listed,
  // built or not.
  return (items, earlier, scroll, listed) => {
    sized.current ??= new ItemSizes(estimatedItemPx);
    const sizes = sized.current;
    sizes.of(items, heights.current, lastRange.current);
    const earlierPx = earlier * sizes.messagePx;
    const total = earlierPx + sizes.total;
    const dividerIndex = view.current.firstDone ? null : items.findIndex((item) => item.type === "nd");
    // When older items were put in front since the last scroll (or older messages, not built
    // yet), the place in view moved down by their height: draw around where it is now, so the
    // messages in view stay drawn.
    const firstMsg = items.find((item) => item.type === "msg");
    const last = lastFirst.current;
    let shift = 0;
    if (scroll && firstMsg && last && (last.key !== firstMsg.key || last.earlier !== earlier)) {
      const index = items.findIndex((item) => item.key === last.key);
      if (index >= 0) shift = earlierPx + sizes.before(index) - last.y;
    }
    // A measured item changes the guess for all items of its kind not drawn, so the list's height
    // can change under the scroll position last read: at the end, draw the end; elsewhere never
    // past it.
    const client = scroll?.client ?? 800;
    const end = Math.max(0, total - client);
    const at = {
      top: scroll && !view.current.atBottom ? Math.min(end, scroll.top + Math.max(0, shift)) : end,
      client,
    };
    const margin = drawMargin(scroll);
    const range = sizes.range(
      at.top - earlierPx,
      at.client,
      margin,
      dividerIndex !== null && dividerIndex >= 0 ? dividerIndex : null,
    );
    const more = earlierToBuild(earlier, earlierPx - (at.top - margin), sizes.messagePx, items.length);
    // A render that asks for more is drawn again at once and never shown: what is kept for the
    // next render is what the shown one drew.
    if (more === 0) {
      const builtInFront = last !== null && last.listed === listed && earlier < last.earlier;
      drawnBelow.current = builtInFront && scroll && !view.current.atBottom ? Math.max(0, at.top - scroll.top) : 0;
      if (firstMsg) {
        const index = items.indexOf(firstMsg);
        const y = earlierPx + sizes.before(index);
        lastFirst.current = { key: firstMsg.key, y, earlier, listed };
      }
      lastRange.current = range;
    }
    return { ...range, before: range.before + earlierPx, more };
  };
}

// At most this many messages are built ahead of the view at once: each message costs microseconds
// to build, and a frame must not wait for thousands of them.
export const buildAheadMessages = 400;

// How many of the `earlier` messages to build when the view reaches `reach` px into them: enough
// to cover it, and as many as there are items built already, up to `buildAheadMessages`, so that
// a scroll to the top of a long chat builds its items in steps of hundreds, not once a screen.
export function earlierToBuild(earlier: number, reach: number, messagePx: number, builtItems: number): number {
  if (earlier === 0 || reach <= 0) return 0;
  return Math.min(earlier, Math.max(Math.ceil(reach / messagePx), Math.min(builtItems, buildAheadMessages)));
}
