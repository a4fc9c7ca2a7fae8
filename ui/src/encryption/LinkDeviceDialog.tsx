// Linking a new computer or phone from this one: which waiting device, the code it shows, the
// recovery key when this computer is asked for it, and the history sent over. It cannot be
// closed while the history goes; its stop button aborts the link.

import { useEffect, useId, useRef } from "react";
import { e2eApi } from "../commands";
import { t, useText } from "../i18n";
import { useStore } from "../lib/store";
import { showToast } from "../stores/toastStore";
import { CodeInput } from "../widgets/CodeInput";
import { Dialog } from "../widgets/Dialog";
import { ErrorNotice } from "../widgets/ErrorNotice";
import { Icon } from "../widgets/icons";
import { isPhone, linkLabel, type ApprovalOutcome } from "./link.rules";
import { LinkApproveFlow, type LinkApproveCommands } from "./linkApproveFlow";
import { LinkMoving } from "./LinkProgress";
import { useDialogFlow } from "./useDialogFlow";
import { Warning } from "./Warning";
import { recoveryWordCount, recoveryWordsIn } from "./words.rules";

const commands: LinkApproveCommands = {
  links: () => e2eApi.links(),
  approve: (linkId, code, words) => e2eApi.linkApprove(linkId, code, words),
  step: () => e2eApi.linkApproveStep(),
  moved: () => e2eApi.linkMoved(),
  abort: () => e2eApi.linkAbort(),
};

function approvedToast(outcome: ApprovalOutcome | null): void {
  if (outcome !== null) showToast("ok", t(outcome === "done" ? "e2e.linkApproved" : "e2e.linkApprovedPartial"));
}

export function LinkDeviceDialog({ onClose }: { onClose: () => void }) {
  const text = useText();
  const id = useId();
  const closing = useRef(onClose);
  useEffect(() => {
    closing.current = onClose;
  });
  const codeField = useRef<HTMLDivElement>(null);
  // After the dialog has opened, which focuses its first control.
  useEffect(() => codeField.current?.querySelector("input")?.focus(), []);
  const flow = useDialogFlow(
    () =>
      new LinkApproveFlow(commands, (outcome) => {
        approvedToast(outcome);
        closing.current();
      }),
  );
  const state = useStore(flow.state);
  const { stage, links, chosen, failure } = state;
  const choosing = stage === "choosing";
  const moving = stage === "moving";
  const busy = stage === "approving" || stage === "linking";
  const count = recoveryWordsIn(state.words);
  const titleId = `${id}-title`;

  return (
    <Dialog labelledBy={titleId} onClose={() => flow.leave()} closable={!moving}>
      <form
        className="e2e-dialog e2e-approve"
        data-stage={stage}
        onSubmit={(event) => {
          event.preventDefault();
          void flow.approve();
        }}
      >
        <h2 id={titleId}>{text("e2e.approveTitle")}</h2>
        {state.listed && links.length === 0 && <p className="e2e-approve-none">{text("e2e.approveNone")}</p>}
        {links.length > 0 && (
          <fieldset className="e2e-approve-which" role="radiogroup" disabled={!choosing}>
            <legend>{text("e2e.approveWhich")}</legend>
            {links.map((link) => {
              const label = linkLabel(link);
              return (
                <label key={link.id} className="e2e-approve-device">
                  <input
                    type="radio"
                    name={`${id}-device`}
                    value={link.id}
                    checked={chosen === link.id}
                    onChange={() => flow.choose(link.id)}
                  />
                  <Icon name={isPhone(link.platform) ? "phone" : "computer"} className="e2e-approve-icon" />
                  <span>{"name" in label ? label.name : text(label.key)}</span>
                </label>
              );
            })}
          </fieldset>
        )}
        <p>{text("e2e.approveBody")}</p>
        <div ref={codeField}>
          <CodeInput
            label={text("e2e.approveCode")}
            value={state.code}
            onValue={(code) => flow.typeCode(code)}
            busy={!choosing}
            invalid={failure?.code === "e2e.link_wrong_code" || failure?.code === "e2e.link_code_format" || undefined}
          />
        </div>
        {state.wordsAsked && (
          <>
            <p>{text("e2e.approveNeedsWords")}</p>
            <div className="e2e-field">
              <label htmlFor={`${id}-words`}>{text("e2e.recoverWords")}</label>
              <textarea
                id={`${id}-words`}
                className="e2e-input e2e-words-input"
                rows={3}
                dir="ltr"
                autoComplete="off"
                autoCapitalize="off"
                autoCorrect="off"
                spellCheck={false}
                autoFocus
                readOnly={!choosing}
                value={state.words}
                aria-invalid={failure?.code === "e2e.wrong_words" || undefined}
                aria-describedby={`${id}-count`}
                onChange={(event) => flow.typeWords(event.target.value)}
              />
            </div>
            <p id={`${id}-count`} className="e2e-count" dir="ltr">
              {count} / {recoveryWordCount}
            </p>
          </>
        )}
        {moving ? (
          <LinkMoving what="e2e.approveMoving" progress={state.progress} />
        ) : (
          <Warning icon="shield">{text("e2e.approveWarn")}</Warning>
        )}
        {failure && <ErrorNotice code={failure.code} requestId={failure.requestId} />}
        {!failure && state.listFailure && (
          <ErrorNotice code={state.listFailure.code} requestId={state.listFailure.requestId} />
        )}
        <div className="dialog-actions">
          <button type="button" className="button" onClick={() => flow.leave()}>
            {text(moving ? "e2e.approveStop" : "common.cancel")}
          </button>
          <button type="submit" className="button primary" disabled={!flow.ready()} aria-busy={busy || moving}>
            {text("e2e.approve")}
          </button>
        </div>
      </form>
    </Dialog>
  );
}
