// "Block {name}?": blocking closes the dialog with a notice; a failure shows inside.

import { useState } from "react";
import { asCommandError, chatApi } from "../commands";
import { t, useText } from "../i18n";
import { Dialog } from "../widgets/Dialog";
import { ErrorNotice } from "../widgets/ErrorNotice";
import { showToast } from "../widgets/toastStore";
import { closeSafetyDialog, type BlockRequest } from "./dialogStore";

export function BlockDialog({ request }: { request: BlockRequest }) {
  const text = useText();
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const block = async () => {
    setBusy(true);
    setFailure(null);
    try {
      await chatApi.block(request.userId);
      closeSafetyDialog();
      showToast("ok", t("block.done", { name: request.name }));
    } catch (caught) {
      setFailure(asCommandError(caught).code);
      setBusy(false);
    }
  };
  return (
    <Dialog labelledBy="block-title" onClose={closeSafetyDialog} closable={!busy}>
      <h2 id="block-title">{text("block.confirmTitle", { name: request.name })}</h2>
      <p>{text("block.confirmBody")}</p>
      {failure && <ErrorNotice code={failure} />}
      <div className="dialog-actions">
        <button type="button" className="button" disabled={busy} onClick={closeSafetyDialog}>
          {text("common.cancel")}
        </button>
        <button type="button" className="button danger" disabled={busy} aria-busy={busy} onClick={() => void block()}>
          {text("block.confirm")}
        </button>
      </div>
    </Dialog>
  );
}
