// A new pack: its name and whether colleagues may find it; made, it opens in the editor.

import { useId, useState } from "react";
import { stickersApi } from "../../commands";
import { showFailure } from "../../stores/toastStore";
import { useText } from "../../i18n";
import { Dialog } from "../../widgets/Dialog";
import { DialogActions } from "../../widgets/dialogParts";
import { maxPackTitle, packTitle } from "./pack.rules";
import type { StickerPack } from "../../stores/stickerPacks";
import { ShareSwitch } from "./ShareSwitch";

export function NewPackDialog({ onClose, onCreated }: { onClose: () => void; onCreated: (pack: StickerPack) => void }) {
  const text = useText();
  const titleId = useId();
  const fieldId = useId();
  const [typed, setTyped] = useState("");
  const [shared, setShared] = useState(false);
  const [busy, setBusy] = useState(false);
  const title = packTitle(typed);

  const create = async () => {
    if (title === null) return;
    setBusy(true);
    try {
      onCreated(await stickersApi.createPack(title, shared ? "shared" : "private"));
    } catch (caught) {
      showFailure(caught);
      setBusy(false);
    }
  };

  return (
    <Dialog labelledBy={titleId} onClose={onClose} closable={!busy}>
      <form
        className="settings-dialog"
        onSubmit={(event) => {
          event.preventDefault();
          void create();
        }}
      >
        <h2 id={titleId}>{text("stickers.newPack")}</h2>
        <label htmlFor={fieldId} className="settings-row-label">
          {text("stickers.packTitle")}
        </label>
        <input
          id={fieldId}
          className="settings-input"
          autoFocus
          maxLength={maxPackTitle}
          value={typed}
          disabled={busy}
          onChange={(event) => setTyped(event.target.value)}
        />
        <ShareSwitch shared={shared} disabled={busy} onChange={setShared} />
        <DialogActions
          label={text("stickers.create")}
          kind="primary"
          busy={busy}
          ready={title !== null}
          onCancel={onClose}
        />
      </form>
    </Dialog>
  );
}
