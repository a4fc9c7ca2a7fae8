// A question with its consequence and one action; the failure shows inside and the dialog
// stays until the action succeeds or the person cancels (not while it runs).

import { useId, useState } from "react";
import { asCommandError } from "../commands";
import { useText } from "../i18n";
import { Dialog } from "./Dialog";
import { ErrorNotice } from "./ErrorNotice";

export function ConfirmDialog({
  title,
  body,
  action,
  kind = "danger",
  run,
  onClose,
}: {
  title: string;
  body: string;
  action: string;
  kind?: "primary" | "danger";
  run: () => Promise<unknown>;
  onClose: (done: boolean) => void;
}) {
  const text = useText();
  const id = useId();
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const submit = async () => {
    setBusy(true);
    setFailure(null);
    try {
      await run();
      onClose(true);
    } catch (caught) {
      setFailure(asCommandError(caught).code);
      setBusy(false);
    }
  };
  return (
    <Dialog labelledBy={`${id}-title`} onClose={() => onClose(false)} closable={!busy}>
      <h2 id={`${id}-title`}>{title}</h2>
      <p>{body}</p>
      {failure && <ErrorNotice code={failure} />}
      <div className="dialog-actions">
        <button type="button" className="button" disabled={busy} onClick={() => onClose(false)}>
          {text("common.cancel")}
        </button>
        <button
          type="button"
          className={`button ${kind}`}
          disabled={busy}
          aria-busy={busy}
          onClick={() => void submit()}
        >
          {action}
        </button>
      </div>
    </Dialog>
  );
}
