// A photo in the viewer: the blurred preview, then the thumbnail, then the full file; a click
// zooms to 2.5 at the pointer or back, Ctrl with the wheel zooms, the wheel and dragging pan.

import { useEffect, useRef, useState, type PointerEvent } from "react";
import { localFileUrl } from "../commands/localFile";
import type { Attachment } from "../stores/chatRecords";
import { tileShowsEnough, tileTransform } from "./growFromTile.rules";
import { beforeViewerCloses } from "../stores/mediaViewerStore";
import { clickZoom, panBy, restingView, wheelZoom, zoomAt, type View } from "./zoom.rules";

// A press that moves less than this is a click.
export const clickSlopPx = 4;

const growMs = 220;

function scrollingArea(element: Element): Element | null {
  for (let at = element.parentElement; at; at = at.parentElement) {
    const overflow = getComputedStyle(at).overflowY;
    if (overflow === "auto" || overflow === "scroll") return at;
  }
  return null;
}

const motionAllowed = (layer: HTMLElement) =>
  document.documentElement.dataset.motion !== "reduced" && typeof layer.animate === "function";

// Where the tile of the attachment is, when it shows well enough inside its scrolling area.
function shownTile(attachmentId: string): DOMRect | null {
  for (const tile of document.querySelectorAll(`.media-tile[data-attachment-id="${CSS.escape(attachmentId)}"]`)) {
    const area = scrollingArea(tile);
    const tileBox = tile.getBoundingClientRect();
    if (area && tileShowsEnough(tileBox, area.getBoundingClientRect())) return tileBox;
  }
  return null;
}

// The photo grows out of the tile it was opened from, when that tile shows well enough. The
// layer around it moves, sharing its centre, so the zoom's own transform stays untouched.
function growFromTile(photo: HTMLElement, layer: HTMLElement, attachmentId: string): void {
  if (!motionAllowed(layer)) return;
  const box = photo.getBoundingClientRect();
  const tile = shownTile(attachmentId);
  if (!tile || box.width <= 0 || box.height <= 0) return;
  layer.animate([{ transform: tileTransform(tile, box) }, { transform: "none" }], {
    duration: growMs,
    easing: "ease-out",
  });
}

// On closing, the photo shrinks back into its tile while that still shows; null when it can't.
function shrinkIntoTile(photo: HTMLElement, layer: HTMLElement, attachmentId: string): Promise<void> | null {
  if (!motionAllowed(layer)) return null;
  const box = photo.getBoundingClientRect();
  const tile = shownTile(attachmentId);
  if (!tile || box.width <= 0 || box.height <= 0) return null;
  const shrinking = layer.animate([{ transform: "none" }, { transform: tileTransform(tile, box) }], {
    duration: growMs,
    easing: "ease-in",
    fill: "forwards",
  });
  return shrinking.finished.then(
    () => undefined,
    () => undefined,
  );
}

export function PhotoStage({ item, zoomFrom }: { item: Attachment; zoomFrom: boolean }) {
  const photo = useRef<HTMLImageElement>(null);
  const [view, setShownView] = useState<View>(restingView);
  const [fullLoaded, setFullLoaded] = useState(false);
  const [thumbLoaded, setThumbLoaded] = useState(false);
  const grown = useRef(!zoomFrom);
  // Only the photo that grew out of its tile shrinks back into it.
  useEffect(() => {
    if (!zoomFrom) return;
    return beforeViewerCloses(() => {
      const element = photo.current;
      const layer = element?.parentElement;
      return element && layer && grown.current ? shrinkIntoTile(element, layer, item.id) : null;
    });
  }, [zoomFrom, item.id]);
  const press = useRef<{ x: number; y: number; moved: boolean; view: View } | null>(null);
  // Events can come faster than renders: each one builds on the last view set, not the last drawn.
  const viewRef = useRef(view);
  const setView = (next: View) => {
    viewRef.current = next;
    setShownView(next);
  };

  // The point under the pointer, from the photo's resting centre, and the resting size.
  const measure = (clientX: number, clientY: number) => {
    const element = photo.current!;
    const box = element.getBoundingClientRect();
    const { zoom, x, y } = viewRef.current;
    const centreX = box.left + box.width / 2 - x;
    const centreY = box.top + box.height / 2 - y;
    return {
      px: clientX - centreX,
      py: clientY - centreY,
      width: box.width / zoom,
      height: box.height / zoom,
    };
  };

  useEffect(() => {
    const element = photo.current?.parentElement;
    if (!element) return;
    const onWheel = (event: WheelEvent) => {
      const current = viewRef.current;
      const { px, py, width, height } = measure(event.clientX, event.clientY);
      if (event.ctrlKey) {
        event.preventDefault();
        setView(zoomAt(current, wheelZoom(current, event.deltaY), px, py, width, height));
      } else if (current.zoom > 1) {
        event.preventDefault();
        setView(panBy(current, -event.deltaX, -event.deltaY, width, height));
      }
    };
    element.addEventListener("wheel", onWheel, { passive: false });
    return () => element.removeEventListener("wheel", onWheel);
  }, []);

  const onPointerDown = (event: PointerEvent<HTMLImageElement>) => {
    if (event.button !== 0) return;
    try {
      event.currentTarget.setPointerCapture(event.pointerId);
    } catch {
      // A pointer the platform does not know (a synthetic one) just goes uncaptured.
    }
    press.current = { x: event.clientX, y: event.clientY, moved: false, view: viewRef.current };
  };
  const onPointerMove = (event: PointerEvent<HTMLImageElement>) => {
    const start = press.current;
    if (!start) return;
    const dx = event.clientX - start.x;
    const dy = event.clientY - start.y;
    if (Math.hypot(dx, dy) >= clickSlopPx) start.moved = true;
    if (!start.moved || start.view.zoom <= 1) return;
    const { width, height } = measure(event.clientX, event.clientY);
    setView(panBy(start.view, dx, dy, width, height));
  };
  const onPointerUp = (event: PointerEvent<HTMLImageElement>) => {
    const start = press.current;
    press.current = null;
    if (!start || start.moved) return;
    const { px, py, width, height } = measure(event.clientX, event.clientY);
    const current = viewRef.current;
    setView(current.zoom > 1 ? restingView : zoomAt(current, clickZoom, px, py, width, height));
  };

  const preview =
    typeof item.preview === "string" && item.preview !== "" ? `data:image/jpeg;base64,${item.preview}` : null;
  const shown = fullLoaded ? "full" : thumbLoaded ? "thumb" : "preview";
  return (
    <div className="viewer-photo viewer-closes" data-shown={shown}>
      {preview && shown === "preview" && <img className="viewer-layer viewer-blur" src={preview} alt="" />}
      {item.has_thumb && !fullLoaded && (
        <img className="viewer-layer" src={localFileUrl("t", item.id)} alt="" onLoad={() => setThumbLoaded(true)} />
      )}
      <img
        ref={photo}
        className={fullLoaded ? "viewer-image" : "viewer-image viewer-waiting"}
        src={localFileUrl("a", item.id)}
        alt={item.filename}
        draggable={false}
        data-zoom={view.zoom}
        style={{ transform: `translate(${view.x}px, ${view.y}px) scale(${view.zoom})` }}
        onLoad={(event) => {
          setFullLoaded(true);
          if (grown.current) return;
          grown.current = true;
          const layer = event.currentTarget.parentElement;
          if (layer) growFromTile(event.currentTarget, layer, item.id);
        }}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={() => (press.current = null)}
        onClick={(event) => event.stopPropagation()}
      />
    </div>
  );
}
