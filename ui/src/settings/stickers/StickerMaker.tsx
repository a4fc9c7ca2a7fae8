// The sticker maker: the picked files one after the other, each cropped (pictures) or taken as
// it is (animations), with an optional emoji, then added to the pack. Closing gives back every
// file not yet handled.

import { useId, useRef, useState } from "react";
import { filesApi, localFileUrl, stickersApi, type StagedFile, type Uuid } from "../../commands";
import { showFailure } from "../../stores/toastStore";
import { useText } from "../../i18n";
import { Dialog } from "../../widgets/Dialog";
import { showToast } from "../../stores/toastStore";
import { canvasEncoder } from "./canvasEncoder";
import { wholeCrop, type Crop, type Size } from "./crop.rules";
import { CropStage } from "./CropStage";
import { DialogEmojiPicker, useEmojiEscape } from "./DialogEmojiPicker";
import { isPicture, mayUseUnchanged } from "./picture.rules";
import { makeSticker } from "./stickerEncoding";

const unstage = (token: Uuid) => void filesApi.unstage(token).catch(() => undefined);

type Loading = { state: "loading" } | { state: "failed" } | { state: "loaded"; size: Size };

function MakerStep({
  file,
  packId,
  several,
  busy,
  setBusy,
  onDropped,
  onDone,
  onSkip,
  onCancel,
  escape,
}: {
  file: StagedFile;
  packId: Uuid;
  several: boolean;
  busy: boolean;
  setBusy: (busy: boolean) => void;
  onDropped: () => void;
  onDone: () => void;
  onSkip: () => void;
  onCancel: () => void;
  escape: ReturnType<typeof useEmojiEscape>;
}) {
  const text = useText();
  const image = useRef<HTMLImageElement>(null);
  const [loading, setLoading] = useState<Loading>({ state: "loading" });
  const [crop, setCrop] = useState<Crop | null>(null);
  const [cropping, setCropping] = useState(false);
  const [emoji, setEmoji] = useState<string | null>(null);
  const [picking, setPicking] = useState(false);
  const picture = isPicture(file.content_type);
  const size = loading.state === "loaded" ? loading.size : null;
  const unchanged =
    size !== null &&
    mayUseUnchanged({ type: file.content_type, size: file.size, width: size.width, height: size.height });
  const cropShown = size !== null && (!unchanged || cropping);

  // The token `sticker_add` takes: the picked file, or the bytes of the picture made from it.
  const tokenToAdd = async (): Promise<Uuid | null> => {
    if (!picture || !cropShown) return file.token;
    const made = image.current && crop ? await makeSticker(crop, canvasEncoder(image.current, crop)) : null;
    if (!made) {
      showToast("error", text("stickers.tooBig"));
      return null;
    }
    const staged = await filesApi.stageBytes(made.name, new Uint8Array(await made.blob.arrayBuffer()));
    unstage(file.token);
    onDropped();
    return staged.token;
  };

  const add = async () => {
    setBusy(true);
    try {
      const token = await tokenToAdd();
      if (token === null) return setBusy(false);
      await stickersApi.add(packId, token, emoji ?? "");
    } catch (caught) {
      showFailure(caught);
      return setBusy(false);
    }
    setBusy(false);
    onDone();
  };

  return (
    <>
      {picture ? (
        <>
          <CropStage
            src={localFileUrl("s", file.token)}
            picture={size}
            crop={cropShown ? crop : null}
            image={image}
            onLoad={(loaded) => {
              setLoading({ state: "loaded", size: loaded });
              setCrop(wholeCrop(loaded));
            }}
            onError={() => setLoading({ state: "failed" })}
            onCrop={setCrop}
          />
          {loading.state === "failed" && <p className="settings-field-error">{text("stickers.unreadable")}</p>}
          {unchanged && (
            <button type="button" className="button" disabled={busy} onClick={() => setCropping(!cropping)}>
              {text(cropping ? "stickers.useWhole" : "stickers.crop")}
            </button>
          )}
        </>
      ) : (
        <p className="sticker-maker-file">
          <bdi>{file.name}</bdi>
          <span className="settings-row-note">{text("stickers.animatedAsIs")}</span>
        </p>
      )}
      <div className="sticker-maker-emoji">
        <span className="settings-row-label">{text("stickers.emojiLabel")}</span>
        <button type="button" className="button" disabled={busy} onClick={() => setPicking(!picking)}>
          {emoji ? text("stickers.emojiChosen", { emoji }) : text("stickers.emojiPick")}
        </button>
        {emoji && (
          <button type="button" className="button" disabled={busy} onClick={() => setEmoji(null)}>
            {text("stickers.emojiClear")}
          </button>
        )}
      </div>
      {picking && <DialogEmojiPicker escape={escape} onPick={setEmoji} onClose={() => setPicking(false)} />}
      <p className="settings-row-note">{text("stickers.emojiNote")}</p>
      <div className="dialog-actions">
        <button type="button" className="button" disabled={busy} onClick={onCancel}>
          {text("common.cancel")}
        </button>
        {several && (
          <button type="button" className="button" disabled={busy} onClick={onSkip}>
            {text("stickers.skip")}
          </button>
        )}
        <button
          type="button"
          className="button primary"
          disabled={busy || (picture && size === null)}
          aria-busy={busy}
          onClick={() => void add()}
        >
          {text("stickers.add")}
        </button>
      </div>
    </>
  );
}

export function StickerMaker({ packId, queue, onClose }: { packId: Uuid; queue: StagedFile[]; onClose: () => void }) {
  const text = useText();
  const titleId = useId();
  const [index, setIndex] = useState(0);
  const [busy, setBusy] = useState(false);
  // The current file was already given back (its picture was made anew).
  const [dropped, setDropped] = useState(false);
  const escape = useEmojiEscape();
  const file = queue[index]!;

  const next = () => {
    setDropped(false);
    if (index + 1 < queue.length) setIndex(index + 1);
    else onClose();
  };
  const close = () => {
    if (escape.escaped()) return;
    queue.slice(dropped ? index + 1 : index).forEach((left) => unstage(left.token));
    onClose();
  };

  return (
    <Dialog labelledBy={titleId} onClose={close} closable={!busy}>
      <div className="settings-dialog sticker-maker">
        <h2 id={titleId}>
          {queue.length > 1 ? text("stickers.makingOf", { n: index + 1, of: queue.length }) : text("stickers.making")}
        </h2>
        <MakerStep
          key={file.token}
          file={file}
          packId={packId}
          several={queue.length > 1}
          busy={busy}
          setBusy={setBusy}
          onDropped={() => setDropped(true)}
          onDone={next}
          onSkip={() => {
            if (!dropped) unstage(file.token);
            next();
          }}
          onCancel={close}
          escape={escape}
        />
      </div>
    </Dialog>
  );
}
