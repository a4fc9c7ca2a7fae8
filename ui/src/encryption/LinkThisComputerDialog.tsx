// Linking this computer from one that already reads the encrypted chats: the code to type
// there, a new one when it did not work, and the history moving in. It cannot be closed while
// the history moves; closing it before the end cancels the link.

import { useEffect, useId, useRef } from "react";
import { e2eApi } from "../commands";
import { t, useText } from "../i18n";
import { useStore } from "../lib/store";
import { markReadyHere } from "../stores/e2eStatusStore";
import { showToast } from "../stores/toastStore";
import { Dialog } from "../widgets/Dialog";
import { ErrorNotice } from "../widgets/ErrorNotice";
import { formatLinkCode, linkCodePlaceholder } from "./link.rules";
import { LinkNewFlow, type LinkNewCommands, type LinkNewEnd } from "./linkNewFlow";
import { LinkMoving } from "./LinkProgress";
import { useDialogFlow } from "./useDialogFlow";
import { Warning } from "./Warning";

const commands: LinkNewCommands = {
  begin: () => e2eApi.linkBegin(),
  step: () => e2eApi.linkStep(),
  moved: () => e2eApi.linkMoved(),
  cancel: () => e2eApi.linkCancel(),
};

function linkedHere(end: LinkNewEnd): void {
  void markReadyHere();
  if (end !== "silent") showToast("ok", t(end === "done" ? "e2e.linked" : "e2e.linkedPartial"));
}

export function LinkThisComputerDialog({ onClose, onLinked }: { onClose: () => void; onLinked: () => void }) {
  const text = useText();
  const id = useId();
  const linked = useRef(onLinked);
  useEffect(() => {
    linked.current = onLinked;
  });
  const flow = useDialogFlow(
    () =>
      new LinkNewFlow(commands, (end) => {
        linkedHere(end);
        linked.current();
      }),
  );
  const view = useStore(flow.view, (s) => s.view);
  const titleId = `${id}-title`;

  return (
    <Dialog labelledBy={titleId} onClose={onClose} closable={view.kind !== "moving" && view.kind !== "finished"}>
      <div className="e2e-dialog e2e-link" data-step={view.kind}>
        <h2 id={titleId}>{text("e2e.linkTitle")}</h2>
        {view.kind === "moving" ? (
          <LinkMoving what="e2e.linkMoving" progress={view.progress} />
        ) : (
          <>
            <p>{text("e2e.linkBody")}</p>
            {view.kind === "code" && view.notice === "e2e.linkWrongNew" && <Warning>{text(view.notice)}</Warning>}
            {view.kind === "code" && view.notice === "e2e.linkExpiredNew" && (
              <Warning tone="info">{text(view.notice)}</Warning>
            )}
            {view.kind === "code" && (
              // Selectable, so the code can be copied as well as read.
              <p
                className="e2e-link-code notranslate"
                dir="ltr"
                translate="no"
                aria-live="polite"
                data-selectable=""
                data-waiting={view.code === null || undefined}
              >
                {view.code === null ? linkCodePlaceholder : formatLinkCode(view.code)}
              </p>
            )}
            {view.kind === "paused" && <Warning>{text("e2e.linkPaused")}</Warning>}
            {view.kind === "failed" && <ErrorNotice code={view.failure.code} requestId={view.failure.requestId} />}
            {(view.kind === "paused" || view.kind === "failed") && (
              <button type="button" className="button e2e-link-new-code" onClick={() => flow.newCode()}>
                {text("e2e.linkNewCode")}
              </button>
            )}
            <p>{text("e2e.linkWhere")}</p>
          </>
        )}
        <div className="dialog-actions">
          {view.kind === "moving" ? (
            <button
              type="button"
              className="button"
              disabled={view.skipping}
              aria-busy={view.skipping}
              onClick={() => flow.skip()}
            >
              {text("e2e.linkSkip")}
            </button>
          ) : (
            <button type="button" className="button" disabled={view.kind === "finished"} onClick={onClose}>
              {text("common.cancel")}
            </button>
          )}
        </div>
      </div>
    </Dialog>
  );
}
