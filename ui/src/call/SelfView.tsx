// Our own camera in a corner of the call, mirrored; dragged or moved by the arrow keys to
// another corner, which is remembered for the next call.

import { useLayoutEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";
import { useText } from "../i18n";
import { readText, writeText } from "../lib/pageStorage";
import { cornerAfterArrow, isDrag, readSelfCorner, snapCorner, type SelfCorner } from "./call.rules";
import { TrackVideo } from "./callViews";

const cornerKey = "qz.callSelfCorner";

export function SelfView({ track }: { track: MediaStreamTrack }) {
  const text = useText();
  const [corner, setCorner] = useState<SelfCorner>(() => readSelfCorner(readText(cornerKey)));
  const [offset, setOffset] = useState<{ x: number; y: number } | null>(null);
  const box = useRef<HTMLDivElement>(null);
  const start = useRef<{ x: number; y: number; moved: boolean } | null>(null);
  const before = useRef<DOMRect | null>(null);

  const moveTo = (next: SelfCorner) => {
    before.current = box.current?.getBoundingClientRect() ?? null;
    setCorner(next);
    writeText(cornerKey, next);
  };

  // The view follows the pointer through the object model (the page's policy allows no style
  // attributes in markup).
  useLayoutEffect(() => {
    const element = box.current;
    if (element) element.style.translate = offset ? `${offset.x}px ${offset.y}px` : "";
  }, [offset]);

  // The move is animated from where the view was.
  useLayoutEffect(() => {
    const element = box.current;
    const from = before.current;
    before.current = null;
    if (!element || !from || typeof element.animate !== "function") return;
    const to = element.getBoundingClientRect();
    element.animate([{ translate: `${from.left - to.left}px ${from.top - to.top}px` }, { translate: "0 0" }], {
      duration: 200,
      easing: "ease-out",
    });
  }, [corner]);

  const down = (event: ReactPointerEvent<HTMLDivElement>) => {
    start.current = { x: event.clientX, y: event.clientY, moved: false };
    event.currentTarget.setPointerCapture?.(event.pointerId);
  };
  const move = (event: ReactPointerEvent<HTMLDivElement>) => {
    const from = start.current;
    if (!from) return;
    const dx = event.clientX - from.x;
    const dy = event.clientY - from.y;
    if (!from.moved && !isDrag(dx, dy)) return;
    from.moved = true;
    setOffset({ x: dx, y: dy });
  };
  const up = (event: ReactPointerEvent<HTMLDivElement>) => {
    const from = start.current;
    start.current = null;
    setOffset(null);
    if (!from?.moved || !box.current) return;
    const rect = box.current.getBoundingClientRect();
    moveTo(
      snapCorner(
        { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 },
        { width: window.innerWidth, height: window.innerHeight },
      ),
    );
    event.preventDefault();
  };

  return (
    <div
      ref={box}
      className="call-self"
      data-corner={corner}
      data-dragging={offset ? "" : undefined}
      role="group"
      tabIndex={0}
      aria-label={text("call.selfView")}
      aria-description={text("call.selfViewMove")}
      onPointerDown={down}
      onPointerMove={move}
      onPointerUp={up}
      onPointerCancel={() => {
        start.current = null;
        setOffset(null);
      }}
      onKeyDown={(event) => {
        const next = cornerAfterArrow(corner, event.key);
        if (next === corner) return;
        event.preventDefault();
        moveTo(next);
      }}
    >
      <TrackVideo track={track} mirrored />
    </div>
  );
}
