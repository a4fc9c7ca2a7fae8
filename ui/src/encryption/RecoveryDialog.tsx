// Entering the twelve-word recovery key on this computer. Linking with another computer is
// offered beside it; a lost key leads to starting over.

import { useEffect, useId, useRef, useState } from "react";
import { asCommandError, e2eApi, type CommandError } from "../commands";
import { t, useText } from "../i18n";
import { markReadyHere } from "../stores/e2eStatusStore";
import { openE2eDialog, openLinkThisComputer } from "../stores/e2eDialogs";
import { showToast } from "../stores/toastStore";
import { Dialog } from "../widgets/Dialog";
import { ErrorNotice } from "../widgets/ErrorNotice";
import { Warning } from "./Warning";
import { normaliseRecoveryWords, recoveryWordCount, recoveryWordsIn } from "./words.rules";

export function RecoveryDialog({ mandatory, onClose }: { mandatory: boolean; onClose: () => void }) {
  const text = useText();
  const id = useId();
  const [typed, setTyped] = useState("");
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<CommandError | null>(null);
  const count = recoveryWordsIn(typed);
  const field = useRef<HTMLTextAreaElement>(null);
  // After the dialog has opened, which focuses its first control.
  useEffect(() => field.current?.focus(), []);

  const recover = async () => {
    if (count !== recoveryWordCount || busy) return;
    setBusy(true);
    setFailure(null);
    try {
      const later = await e2eApi.recover(normaliseRecoveryWords(typed));
      setTyped("");
      const waiting = Array.isArray(later) ? later.length : 0;
      void markReadyHere();
      showToast("ok", waiting > 0 ? t("e2e.recoveredSome", { n: waiting }) : t("e2e.recovered"));
      onClose();
    } catch (caught) {
      setFailure(asCommandError(caught));
      setBusy(false);
    }
  };

  return (
    <Dialog labelledBy={`${id}-title`} onClose={onClose} closable={!busy && !mandatory}>
      <form
        className="e2e-dialog"
        onSubmit={(event) => {
          event.preventDefault();
          void recover();
        }}
      >
        <h2 id={`${id}-title`}>{text("e2e.recoverTitle")}</h2>
        <div className="e2e-or-link">
          <p>{text("e2e.recoverOrLink")}</p>
          <button type="button" className="button" disabled={busy} onClick={openLinkThisComputer}>
            {text("e2e.useOtherComputer")}
          </button>
        </div>
        <p>{text("e2e.recoverBody")}</p>
        {/* The label stands apart: a text area's words would join its name. */}
        <div className="e2e-field">
          <label htmlFor={`${id}-words`}>{text("e2e.recoverWords")}</label>
          <textarea
            id={`${id}-words`}
            className="e2e-input e2e-words-input"
            ref={field}
            rows={3}
            dir="ltr"
            autoComplete="off"
            autoCapitalize="off"
            autoCorrect="off"
            spellCheck={false}
            value={typed}
            aria-invalid={failure?.code === "e2e.wrong_words" || undefined}
            aria-describedby={`${id}-count`}
            onChange={(event) => setTyped(event.target.value)}
          />
        </div>
        <p id={`${id}-count`} className="e2e-count" dir="ltr">
          {count} / {recoveryWordCount}
        </p>
        <Warning>{text("e2e.recoverWarn")}</Warning>
        {failure && <ErrorNotice code={failure.code} requestId={failure.requestId} />}
        <button
          type="button"
          className="link-button e2e-lost-key"
          disabled={busy}
          onClick={() => openE2eDialog("startOver")}
        >
          {text("e2e.lostKey")}
        </button>
        <div className="dialog-actions">
          <button
            type="button"
            className="button"
            disabled={busy}
            onClick={() => (mandatory ? openE2eDialog("signOut") : onClose())}
          >
            {text(mandatory ? "e2e.signOut" : "e2e.later")}
          </button>
          <button
            type="submit"
            className="button primary"
            disabled={busy || count !== recoveryWordCount}
            aria-busy={busy}
          >
            {text("e2e.recover")}
          </button>
        </div>
      </form>
    </Dialog>
  );
}
