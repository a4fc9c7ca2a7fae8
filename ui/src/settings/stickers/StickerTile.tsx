// A sticker in the pack editor's grid: drawn large, its emoji, and its menu.

import { IconButton } from "../../widgets/IconButton";
import { useEffect, useRef, useState, type CSSProperties } from "react";
import { useText } from "../../i18n";
import type { StickerRecord } from "../../stores/stickerPacks";
import { StickerThumb } from "../../widgets/stickers/StickerThumb";

export function StickerTile({
  sticker,
  first,
  last,
  onSetEmoji,
  onMove,
  onRemove,
}: {
  sticker: StickerRecord;
  first: boolean;
  last: boolean;
  onSetEmoji: () => void;
  onMove: (by: -1 | 1) => void;
  onRemove: () => void;
}) {
  const text = useText();
  // Where the menu opens: under its button, fixed, so the editor's scrolling box does not cut it.
  const [open, setOpen] = useState<CSSProperties | null>(null);
  const menu = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    if (open) menu.current?.querySelector<HTMLElement>("[role='menuitem']:not(:disabled)")?.focus();
  }, [open]);
  const toggle = () => {
    const box = button.current?.getBoundingClientRect();
    if (open || !box) return setOpen(null);
    const rtl = document.documentElement.dir === "rtl";
    setOpen(
      rtl ? { top: box.bottom + 4, right: window.innerWidth - box.right } : { top: box.bottom + 4, left: box.left },
    );
  };
  const act = (run: () => void) => () => {
    setOpen(null);
    run();
  };
  return (
    <li className="sticker-tile" data-sticker-id={sticker.id}>
      <StickerThumb sticker={sticker} size={88} />
      {sticker.emoji ? (
        <span className="sticker-tile-emoji">{sticker.emoji}</span>
      ) : (
        <span className="sticker-tile-emoji" role="img" aria-label={text("stickers.noEmoji")}>
          ·
        </span>
      )}
      <IconButton
        label={text("stickers.stickerMenu")}
        ref={button}
        className="icon-button sticker-tile-menu"
        aria-haspopup="menu"
        expanded={open !== null}
        onClick={toggle}
      >
        ⋯
      </IconButton>
      {open && (
        <div
          ref={menu}
          className="row-menu sticker-menu"
          role="menu"
          style={open}
          aria-label={text("stickers.stickerMenu")}
          // The menu closes once the focus leaves it, and alone with Escape: the editor stays.
          onBlur={(event) => {
            const to = event.relatedTarget as Node | null;
            if (to !== button.current && !event.currentTarget.contains(to)) setOpen(null);
          }}
          onKeyDown={(event) => {
            if (event.key !== "Escape") return;
            event.preventDefault();
            event.stopPropagation();
            setOpen(null);
            button.current?.focus();
          }}
        >
          <button type="button" role="menuitem" onClick={act(onSetEmoji)}>
            {text("stickers.setEmoji")}
          </button>
          <button type="button" role="menuitem" disabled={first} onClick={act(() => onMove(-1))}>
            {text("stickers.moveEarlier")}
          </button>
          <button type="button" role="menuitem" disabled={last} onClick={act(() => onMove(1))}>
            {text("stickers.moveLater")}
          </button>
          <hr role="separator" />
          <button type="button" role="menuitem" onClick={act(onRemove)}>
            {text("stickers.removeSticker")}
          </button>
        </div>
      )}
    </li>
  );
}
