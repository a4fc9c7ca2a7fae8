// One of a pack's stickers drawn small; a pack without stickers shows an empty tile there.

import { StickerView } from ".";
import type { StickerFormat } from ".";
import type { StickerRecord } from "../../stores/stickerPacks";

export function StickerThumb({ sticker, size }: { sticker: StickerRecord | undefined; size: 36 | 40 | 88 }) {
  if (!sticker) return <span className={`sticker-thumb sticker-thumb-${size}`} aria-hidden="true" />;
  return (
    <StickerView
      sticker={{ id: sticker.id, from: "sticker", format: sticker.format as StickerFormat, emoji: sticker.emoji }}
      size={size}
    />
  );
}
