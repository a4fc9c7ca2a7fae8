// Importing a Telegram sticker set with the person's own bot token. The token goes with this one
// call and is kept nowhere: the field is a password field that nothing fills in, emptied after.

import { useId, useState } from "react";
import { stickersApi } from "../../commands";
import { showFailure } from "../../stores/toastStore";
import { useText } from "../../i18n";
import { useStore } from "../../lib/store";
import { chatStore } from "../../stores/chatStore";
import { Dialog } from "../../widgets/Dialog";
import { showToast } from "../../stores/toastStore";
import { DialogActions } from "../../widgets/dialogParts";
import { SwitchRow } from "../../widgets/SwitchRow";
import type { StickerImport } from "../../commands/answers";
import type { StickerPack } from "../../stores/stickerPacks";
import { ShareSwitch } from "./ShareSwitch";

export function ImportDialog({
  onClose,
  onImported,
}: {
  onClose: () => void;
  onImported: (pack: StickerPack) => void;
}) {
  const text = useText();
  const titleId = useId();
  const linkId = useId();
  const tokenId = useId();
  const [link, setLink] = useState("");
  const [token, setToken] = useState("");
  const [rights, setRights] = useState(false);
  const [shared, setShared] = useState(false);
  const [busy, setBusy] = useState(false);
  const progress = useStore(chatStore, (s) => s.stickerImport);
  const ready = link.trim() !== "" && token.trim() !== "" && rights;

  const run = async () => {
    if (!ready) return;
    setBusy(true);
    chatStore.set({ stickerImport: null });
    let imported: StickerImport | null = null;
    try {
      imported = await stickersApi.importTelegram(link.trim(), token.trim(), shared ? "shared" : "private");
    } catch (caught) {
      showFailure(caught);
    }
    setToken("");
    chatStore.set({ stickerImport: null });
    setBusy(false);
    if (!imported) return;
    const { pack, skipped } = imported;
    showToast(
      "ok",
      skipped > 0
        ? text("stickers.importedSkipped", { title: pack.title, n: skipped })
        : text("stickers.imported", { title: pack.title }),
    );
    onImported(pack);
  };

  return (
    <Dialog labelledBy={titleId} onClose={onClose} closable={!busy}>
      <form
        className="settings-dialog"
        onSubmit={(event) => {
          event.preventDefault();
          void run();
        }}
      >
        <h2 id={titleId}>{text("stickers.import")}</h2>
        <p>{text("stickers.importIntro")}</p>
        <label htmlFor={linkId} className="settings-row-label">
          {text("stickers.importLink")}
        </label>
        <input
          id={linkId}
          className="settings-input"
          dir="ltr"
          autoFocus
          spellCheck={false}
          value={link}
          disabled={busy}
          aria-describedby={`${linkId}-hint`}
          onChange={(event) => setLink(event.target.value)}
        />
        <p id={`${linkId}-hint`} className="settings-row-note">
          {text("stickers.importLinkHint")}
        </p>
        <label htmlFor={tokenId} className="settings-row-label">
          {text("stickers.importToken")}
        </label>
        <input
          id={tokenId}
          className="settings-input"
          type="password"
          dir="ltr"
          // A saved password never belongs here.
          autoComplete="new-password"
          spellCheck={false}
          value={token}
          disabled={busy}
          aria-describedby={`${tokenId}-hint`}
          onChange={(event) => setToken(event.target.value)}
        />
        <p id={`${tokenId}-hint`} className="settings-row-note">
          {text("stickers.importTokenHint")}
        </p>
        <SwitchRow label={text("stickers.importRights")} on={rights} disabled={busy} onChange={setRights} />
        <ShareSwitch shared={shared} disabled={busy} onChange={setShared} />
        {busy && progress && progress.total > 0 && (
          <div className="sticker-import-progress">
            <progress value={progress.done} max={progress.total} aria-label={text("stickers.importing", progress)} />
            <p className="settings-row-note">{text("stickers.importing", progress)}</p>
          </div>
        )}
        <DialogActions label={text("stickers.importGo")} kind="primary" busy={busy} ready={ready} onCancel={onClose} />
      </form>
    </Dialog>
  );
}
