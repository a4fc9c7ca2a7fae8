// The emoji picker opened inside a dialog. Escape closes the picker alone: the dialog's own
// cancel that the same key sets off asks `escaped()` and lets it go.

import { useRef } from "react";
import { EmojiPicker } from "../../widgets/emoji/EmojiPicker";

export function useEmojiEscape() {
  const escaping = useRef(false);
  return {
    escaped: () => escaping.current,
    onKeyDownCapture: (event: { key: string }) => {
      if (event.key !== "Escape") return;
      escaping.current = true;
      setTimeout(() => (escaping.current = false), 0);
    },
  };
}

export function DialogEmojiPicker({
  escape,
  onPick,
  onClose,
}: {
  escape: ReturnType<typeof useEmojiEscape>;
  onPick: (emoji: string) => void;
  onClose: () => void;
}) {
  return (
    <div className="sticker-emoji-picker" onKeyDownCapture={escape.onKeyDownCapture}>
      <EmojiPicker onPick={onPick} onClose={onClose} />
    </div>
  );
}
