// One pack's editor: its name, whether it is shared, its stickers with their menus, and the
// tile that adds pictures through the sticker maker while the pack has room.

import { useId, useRef, useState } from "react";
import { filesApi, stickersApi, type StagedFile } from "../../commands";
import { showFailure } from "../../stores/toastStore";
import { useText } from "../../i18n";
import { useStore } from "../../lib/store";
import { chatStore } from "../../stores/chatStore";
import { Dialog } from "../../widgets/Dialog";
import { DialogEmojiPicker, useEmojiEscape } from "./DialogEmojiPicker";
import { filesThatFit, maxPackStickers, maxPackTitle, renamedTitle } from "./pack.rules";
import { packById, type StickerPack, type StickerRecord } from "../../stores/stickerPacks";
import { StickerMaker } from "./StickerMaker";
import { ShareSwitch } from "./ShareSwitch";
import { StickerTile } from "./StickerTile";
import { movedTo } from "../../lib/dragOrder.rules";

export function PackEditor({ pack: opened, onClose }: { pack: StickerPack; onClose: () => void }) {
  const text = useText();
  const titleId = useId();
  const fieldId = useId();
  // The chat state follows every change; the pack as last answered stands in until it does.
  const [answered, setAnswered] = useState(opened);
  const pack = useStore(chatStore, (s) => packById(s.stickers, opened.id)) ?? answered;
  const [typed, setTyped] = useState<string | null>(null);
  const sending = useRef<string | null>(null);
  const [emojiFor, setEmojiFor] = useState<StickerRecord | null>(null);
  const [queue, setQueue] = useState<StagedFile[] | null>(null);
  const escape = useEmojiEscape();

  const answer = (value: StickerPack | null) => {
    if (value && typeof value === "object") setAnswered(value);
  };
  const update = (changes: Parameters<typeof stickersApi.updatePack>[1]) =>
    stickersApi.updatePack(pack.id, changes).then(answer);

  // The typed name stays until the change is answered; a refused one gives way to the stored.
  const rename = () => {
    const title = renamedTitle(typed ?? pack.title, pack.title);
    if (title === null) return setTyped(null);
    // Enter and the blur that may follow send one change.
    if (sending.current === title) return;
    sending.current = title;
    update({ title })
      .catch(showFailure)
      .finally(() => {
        sending.current = null;
        setTyped(null);
      });
  };

  const order = (index: number, by: -1 | 1) => {
    const ids = movedTo(
      pack.stickers.map((s) => s.id),
      index,
      index + by,
    );
    void stickersApi.orderPack(pack.id, ids).then(answer).catch(showFailure);
  };

  const pick = async () => {
    let picked: StagedFile[];
    try {
      const answer = await stickersApi.pick();
      picked = Array.isArray(answer) ? answer : [];
    } catch (caught) {
      showFailure(caught);
      return;
    }
    const kept = filesThatFit(picked, pack.sticker_count);
    // Files past the pack's room would otherwise stay staged for nothing.
    for (const file of picked.slice(kept.length)) void filesApi.unstage(file.token).catch(() => undefined);
    if (kept.length > 0) setQueue(kept);
  };

  return (
    <>
      <Dialog
        labelledBy={titleId}
        onClose={() => {
          if (escape.escaped()) return;
          if (emojiFor) setEmojiFor(null);
          else onClose();
        }}
      >
        <div className="settings-dialog pack-editor">
          <h2 id={titleId}>{text("stickers.editPack")}</h2>
          <label htmlFor={fieldId} className="settings-row-label">
            {text("stickers.packTitle")}
          </label>
          <input
            id={fieldId}
            className="settings-input"
            maxLength={maxPackTitle}
            value={typed ?? pack.title}
            onChange={(event) => setTyped(event.target.value)}
            onBlur={rename}
            onKeyDown={(event) => {
              if (event.key === "Enter") {
                event.preventDefault();
                rename();
              }
            }}
          />
          <ShareSwitch
            shared={pack.visibility === "shared"}
            onChange={(on) => void update({ visibility: on ? "shared" : "private" }).catch(showFailure)}
          />
          <ul className="sticker-grid">
            {pack.stickers.map((sticker, index) => (
              <StickerTile
                key={sticker.id}
                sticker={sticker}
                first={index === 0}
                last={index === pack.stickers.length - 1}
                onSetEmoji={() => setEmojiFor(sticker)}
                onMove={(by) => order(index, by)}
                onRemove={() => void stickersApi.remove(sticker.id).catch(showFailure)}
              />
            ))}
            {pack.sticker_count < maxPackStickers && (
              <li>
                <button type="button" className="sticker-add-tile" onClick={() => void pick()}>
                  <span aria-hidden="true">+</span>
                  {text("stickers.addStickers")}
                </button>
              </li>
            )}
          </ul>
          {emojiFor && (
            <DialogEmojiPicker
              escape={escape}
              onPick={(emoji) => void stickersApi.setEmoji(emojiFor.id, emoji).catch(showFailure)}
              onClose={() => setEmojiFor(null)}
            />
          )}
          <p className="settings-row-note">{text("stickers.formats")}</p>
          <div className="dialog-actions">
            <button type="button" className="button" onClick={onClose}>
              {text("common.close")}
            </button>
          </div>
        </div>
      </Dialog>
      {queue && <StickerMaker packId={pack.id} queue={queue} onClose={() => setQueue(null)} />}
    </>
  );
}
