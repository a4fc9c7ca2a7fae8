// The card of a pressed sticker's pack: its stickers, and adding the pack to one's picker or
// taking it out. A pack that is not shared is not disclosed; the card then shows the sticker.

import { useEffect, useId, useState } from "react";
import { stickersApi } from "../../commands";
import { showFailure } from "../../stores/toastStore";
import { useText } from "../../i18n";
import { useStore } from "../../lib/store";
import type { StickerPack } from "../../stores/stickerPacks";
import { StickerThumb } from "./StickerThumb";
import { useMe } from "../../stores/useMe";
import { chatStore } from "../../stores/chatStore";
import { showToast } from "../../stores/toastStore";
import { Dialog } from "../Dialog";
import { answeredPack, packCardFooter } from "./packCard.rules";
import type { StickerRef } from "./stickerMessage";
import { StickerView } from "./StickerView";
import "./stickers.css";

type Answer = { pack: StickerPack | null } | null;

export function PackCard({ sticker, onClose }: { sticker: StickerRef; onClose: () => void }) {
  const text = useText();
  const titleId = useId();
  const [answer, setAnswer] = useState<Answer>(null);

  useEffect(() => {
    let live = true;
    stickersApi.info(sticker.id).then(
      (value) => live && setAnswer({ pack: answeredPack(value) }),
      (caught) => {
        if (!live) return;
        showFailure(caught);
        onClose();
      },
    );
    // Whether the pack is in the picker is read from the picker's pack list.
    if (chatStore.get().stickers === null) void stickersApi.refresh().catch(() => undefined);
    return () => {
      live = false;
    };
  }, [sticker.id, onClose]);

  return (
    <Dialog labelledBy={titleId} onClose={onClose}>
      <div className="pack-card">
        {answer?.pack ? (
          <PackOf pack={answer.pack} titleId={titleId} />
        ) : (
          <>
            <h2 id={titleId} className="visually-hidden">
              {text("stickers.a11yPlain")}
            </h2>
            {answer && (
              <>
                <StickerView sticker={sticker} size={120} />
                <p className="dialog-note">{text("stickers.packHidden")}</p>
              </>
            )}
          </>
        )}
        <div className="dialog-actions">
          <button type="button" className="button" onClick={onClose}>
            {text("common.close")}
          </button>
        </div>
      </div>
    </Dialog>
  );
}

function PackOf({ pack, titleId }: { pack: StickerPack; titleId: string }) {
  const text = useText();
  const me = useMe();
  const picker = useStore(chatStore, (s) => s.stickers?.picker ?? []);
  const [busy, setBusy] = useState(false);
  const footer = packCardFooter(pack, me?.id, picker);

  const setAdded = async (on: boolean) => {
    setBusy(true);
    try {
      await stickersApi.setAdded(pack.id, on);
      showToast("ok", text(on ? "stickers.packAdded" : "stickers.packTakenOut", { name: pack.title }));
    } catch (caught) {
      showFailure(caught);
    } finally {
      setBusy(false);
    }
  };

  return (
    <>
      <h2 id={titleId}>
        <bdi>{pack.title}</bdi>
      </h2>
      <p className="dialog-note">
        {text("stickers.count", { n: pack.sticker_count })}
        {pack.company && ` · ${text("stickers.company")}`}
      </p>
      <ul className="pack-card-stickers" aria-label={pack.title}>
        {pack.stickers.map((one) => (
          <li key={one.id}>
            <StickerThumb sticker={one} size={88} />
          </li>
        ))}
      </ul>
      {footer === "company" && <p className="dialog-note">{text("stickers.forEveryone")}</p>}
      {footer === "own" && <p className="dialog-note">{text("stickers.yourPack")}</p>}
      {(footer === "add" || footer === "takeOut") && (
        <button
          type="button"
          className="button primary pack-card-action"
          disabled={busy}
          onClick={() => void setAdded(footer === "add")}
        >
          {text(footer === "add" ? "stickers.addToPicker" : "stickers.takeOut")}
        </button>
      )}
    </>
  );
}
