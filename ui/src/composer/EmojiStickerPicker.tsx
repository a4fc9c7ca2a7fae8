// The emoji button's picker: emoji, and the stickers tab while no edit runs.

import { useState } from "react";
import { useText } from "../i18n";
import { EmojiPicker } from "../widgets/emoji/EmojiPicker";
import { IconButton } from "../widgets/IconButton";
import { StickerTab } from "./StickerTab";

export function EmojiStickerPicker({
  chatId,
  meId,
  editing,
  wait,
  noteSend,
  onPick,
  onClosed,
}: {
  chatId: string;
  meId: string;
  editing: boolean;
  wait: string | null;
  noteSend: () => void;
  onPick: (emoji: string) => void;
  // The picker closed: the caret goes back to the text.
  onClosed: () => void;
}) {
  const text = useText();
  const [open, setOpen] = useState(false);
  const [tab, setTab] = useState<"emoji" | "stickers">("emoji");
  const close = () => {
    setOpen(false);
    onClosed();
  };
  return (
    <>
      <IconButton className="composer-emoji" label={text("emoji.open")} expanded={open} onClick={() => setOpen(!open)}>
        🙂
      </IconButton>
      {open && (
        <div
          className="composer-picker"
          onKeyDown={(event) => {
            if (event.key === "Escape") {
              event.stopPropagation();
              close();
            }
          }}
        >
          {!editing && (
            <div className="composer-picker-tabs" role="tablist">
              {(["emoji", "stickers"] as const).map((name) => (
                <button key={name} type="button" role="tab" aria-selected={tab === name} onClick={() => setTab(name)}>
                  {text(name === "emoji" ? "stickers.emojiLabel" : "stickers.title")}
                </button>
              ))}
            </div>
          )}
          {tab === "stickers" && !editing ? (
            <StickerTab chatId={chatId} meId={meId} wait={wait} noteSend={noteSend} onClose={close} />
          ) : (
            <EmojiPicker onClose={close} onPick={onPick} />
          )}
        </div>
      )}
    </>
  );
}
