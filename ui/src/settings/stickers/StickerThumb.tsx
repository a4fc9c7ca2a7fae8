// A sticker drawn small, standing in until the stickers' own view is part of the page: the
// sticker's emoji on a tile of the given size.

import { useText } from "../../i18n";
import type { StickerRecord } from "./packs";

export function StickerThumb({
  sticker,
  size,
}: {
  sticker: StickerRecord | undefined;
  size: 36 | 40 | 88;
  animate?: boolean;
}) {
  const text = useText();
  return (
    <span
      className={`sticker-thumb sticker-thumb-${size}`}
      role="img"
      aria-label={sticker?.emoji ? text("stickers.a11y", { emoji: sticker.emoji }) : text("stickers.a11yPlain")}
    >
      {sticker?.emoji || ""}
    </span>
  );
}
