// A timeline sticker that opens its pack card when pressed. A sticker sent as a file has no
// sticker id to ask about, so it only shows.

import { useCallback, useState } from "react";
import { createPortal } from "react-dom";
import { useText } from "../../i18n";
import { PackCard } from "./PackCard";
import type { StickerRef } from "./stickerMessage";
import { StickerView, timelineStickerSize } from "./StickerView";

export function PressableSticker({ sticker }: { sticker: StickerRef }) {
  const text = useText();
  const [open, setOpen] = useState(false);
  const close = useCallback(() => setOpen(false), []);
  const drawn = <StickerView sticker={sticker} size={timelineStickerSize} autoplay />;
  if (sticker.from !== "sticker" || sticker.id === "") return drawn;
  return (
    <>
      <button
        type="button"
        className="sticker-pressable"
        aria-label={text("stickers.viewPack")}
        aria-haspopup="dialog"
        onClick={() => setOpen(true)}
      >
        {drawn}
      </button>
      {/* Outside the timeline, so that its pointer and key handling leave the card alone. */}
      {open && createPortal(<PackCard sticker={sticker} onClose={close} />, document.body)}
    </>
  );
}
