// The picture on a square stage of 320 pixels, with the crop rectangle on it: dragged inside to
// move it, by a corner grip to resize it, or moved and resized with the arrow keys.

import { useRef, type PointerEvent, type RefObject } from "react";
import { useText } from "../../i18n";
import { cropByKey, moveCrop, resizeCrop, type Corner, type Crop, type Size } from "./crop.rules";

const stageSide = 320;
const corners: Corner[] = ["nw", "ne", "sw", "se"];

interface Drag {
  corner: Corner | null;
  x: number;
  y: number;
  from: Crop;
}

export function CropStage({
  src,
  picture,
  crop,
  onLoad,
  onError,
  onCrop,
  image,
}: {
  src: string;
  picture: Size | null;
  crop: Crop | null;
  onLoad: (size: Size) => void;
  onError: () => void;
  onCrop: (crop: Crop) => void;
  image: RefObject<HTMLImageElement | null>;
}) {
  const text = useText();
  const drag = useRef<Drag | null>(null);
  const scale = picture ? stageSide / Math.max(picture.width, picture.height) : 1;
  const px = (value: number) => `${value * scale}px`;

  const start = (corner: Corner | null) => (event: PointerEvent<HTMLElement>) => {
    if (!crop || event.button !== 0) return;
    event.preventDefault();
    event.stopPropagation();
    // The drag goes on when the pointer leaves the rectangle; a pointer the engine no longer
    // knows cannot be captured, and the drag then follows it while it stays over the rectangle.
    try {
      event.currentTarget.setPointerCapture(event.pointerId);
    } catch {
      // Moves still arrive while over the rectangle.
    }
    drag.current = { corner, x: event.clientX, y: event.clientY, from: crop };
  };
  const follow = (event: PointerEvent<HTMLElement>) => {
    const held = drag.current;
    if (!held || !picture) return;
    const dx = (event.clientX - held.x) / scale;
    const dy = (event.clientY - held.y) / scale;
    onCrop(held.corner ? resizeCrop(held.from, held.corner, dx, dy, picture) : moveCrop(held.from, dx, dy, picture));
  };
  const end = () => {
    drag.current = null;
  };

  return (
    // Picture pixels run left to right in either language.
    <div className="crop-stage" dir="ltr">
      <div
        className="crop-picture"
        style={picture ? { width: px(picture.width), height: px(picture.height) } : undefined}
      >
        <img
          ref={image}
          src={src}
          alt=""
          crossOrigin="anonymous"
          draggable={false}
          onLoad={(event) =>
            onLoad({ width: event.currentTarget.naturalWidth, height: event.currentTarget.naturalHeight })
          }
          onError={onError}
        />
        {crop && picture && (
          <div
            className="crop-rect"
            role="slider"
            tabIndex={0}
            aria-label={text("stickers.cropArea")}
            aria-valuemin={1}
            aria-valuemax={picture.width}
            aria-valuenow={crop.width}
            aria-valuetext={`${crop.width} × ${crop.height}`}
            style={{ left: px(crop.x), top: px(crop.y), width: px(crop.width), height: px(crop.height) }}
            onPointerDown={start(null)}
            onPointerMove={follow}
            onPointerUp={end}
            onPointerCancel={end}
            onKeyDown={(event) => {
              const next = cropByKey(crop, event.key, { shift: event.shiftKey, alt: event.altKey }, picture);
              if (!next) return;
              event.preventDefault();
              onCrop(next);
            }}
          >
            {corners.map((corner) => (
              <span
                key={corner}
                className={`crop-grip crop-grip-${corner}`}
                data-corner={corner}
                onPointerDown={start(corner)}
                onPointerMove={follow}
                onPointerUp={end}
                onPointerCancel={end}
              />
            ))}
          </div>
        )}
      </div>
    </div>
  );
}
