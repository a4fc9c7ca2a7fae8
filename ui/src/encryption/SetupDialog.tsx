// Setting up the account key: the intro, the twelve words, three of them typed back, and done.
// It closes only from the intro (unless encryption is required) or once done.

import { useId, useState } from "react";
import { asCommandError, e2eApi, type CommandError } from "../commands";
import { useText } from "../i18n";
import { markReadyHere } from "../stores/e2eStatusStore";
import { openE2eDialog } from "../stores/e2eDialogs";
import { Dialog } from "../widgets/Dialog";
import { ErrorNotice } from "../widgets/ErrorNotice";
import { Icon } from "../widgets/icons";
import { Warning } from "./Warning";
import { normaliseRecoveryWords, pickCheckPositions } from "./words.rules";

type Step =
  | { kind: "intro" }
  | { kind: "words"; words: string[]; asked: number[] }
  | { kind: "check"; words: string[]; asked: number[] }
  | { kind: "done" };

export function SetupDialog({ mandatory, onClose }: { mandatory: boolean; onClose: () => void }) {
  const text = useText();
  const id = useId();
  const [step, setStep] = useState<Step>({ kind: "intro" });
  const [typed, setTyped] = useState<string[]>(["", "", ""]);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<CommandError | null>(null);
  const closable = !busy && (step.kind === "done" || (step.kind === "intro" && !mandatory));

  const begin = async () => {
    setBusy(true);
    setFailure(null);
    try {
      const phrase = await e2eApi.beginSetup();
      const words = String(phrase)
        .split(" ")
        .filter((word) => word !== "");
      setTyped(["", "", ""]);
      setStep({ kind: "words", words, asked: pickCheckPositions() });
    } catch (caught) {
      setFailure(asCommandError(caught));
    } finally {
      setBusy(false);
    }
  };

  const finish = async (asked: number[]) => {
    setBusy(true);
    setFailure(null);
    try {
      await e2eApi.finishSetup(asked.map((position, i) => [position, normaliseRecoveryWords(typed[i])]));
      // The words are forgotten with the step that held them.
      setStep({ kind: "done" });
      setTyped(["", "", ""]);
      void markReadyHere();
    } catch (caught) {
      setFailure(asCommandError(caught));
    } finally {
      setBusy(false);
    }
  };

  const cancelWords = () => {
    setFailure(null);
    if (mandatory) setStep({ kind: "intro" });
    else onClose();
  };

  const titleId = `${id}-title`;
  return (
    <Dialog labelledBy={titleId} onClose={onClose} closable={closable}>
      <div className="e2e-dialog" data-step={step.kind}>
        {step.kind === "intro" && (
          <>
            <h2 id={titleId}>{text("e2e.title")}</h2>
            <p className="e2e-lead">
              <Icon name="lock" className="e2e-lead-icon" />
              <span>{text("e2e.setupIntro")}</span>
            </p>
            <p>{text("e2e.setupIntro2")}</p>
            <p>{text(mandatory ? "e2e.setupRequired" : "e2e.setupIntro3")}</p>
            {failure && <ErrorNotice code={failure.code} requestId={failure.requestId} />}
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
                type="button"
                className="button primary"
                disabled={busy}
                aria-busy={busy}
                onClick={() => void begin()}
              >
                {text("e2e.continue")}
              </button>
            </div>
          </>
        )}
        {step.kind === "words" && (
          <>
            <h2 id={titleId}>{text("e2e.wordsTitle")}</h2>
            <p>{text("e2e.wordsBody")}</p>
            <ol className="e2e-words notranslate" dir="ltr" translate="no">
              {step.words.map((word, i) => (
                <li key={i}>{word}</li>
              ))}
            </ol>
            <Warning>{text("e2e.v2WordsNote")}</Warning>
            <div className="dialog-actions">
              <button type="button" className="button" onClick={cancelWords}>
                {text("common.cancel")}
              </button>
              <button
                type="button"
                className="button primary"
                onClick={() => setStep({ kind: "check", words: step.words, asked: step.asked })}
              >
                {text("e2e.wordsDone")}
              </button>
            </div>
          </>
        )}
        {step.kind === "check" && (
          <form
            onSubmit={(event) => {
              event.preventDefault();
              if (typed.every((word) => word.trim() !== "") && !busy) void finish(step.asked);
            }}
          >
            <h2 id={titleId}>{text("e2e.checkTitle")}</h2>
            <p>{text("e2e.checkBody")}</p>
            <div className="e2e-check-fields">
              {step.asked.map((position, i) => (
                <label key={position} className="e2e-field">
                  <span>{text("e2e.wordN", { n: position + 1 })}</span>
                  <input
                    className="e2e-input"
                    dir="ltr"
                    autoFocus={i === 0}
                    autoComplete="off"
                    autoCapitalize="off"
                    autoCorrect="off"
                    spellCheck={false}
                    value={typed[i]}
                    aria-invalid={failure?.code === "e2e.wrong_words" || undefined}
                    onChange={(event) => setTyped(typed.map((word, j) => (j === i ? event.target.value : word)))}
                  />
                </label>
              ))}
            </div>
            {failure && <ErrorNotice code={failure.code} requestId={failure.requestId} />}
            <div className="dialog-actions">
              <button
                type="button"
                className="button"
                disabled={busy}
                onClick={() => {
                  setFailure(null);
                  setStep({ kind: "words", words: step.words, asked: step.asked });
                }}
              >
                {text("e2e.back")}
              </button>
              <button
                type="submit"
                className="button primary"
                disabled={busy || typed.some((word) => word.trim() === "")}
                aria-busy={busy}
              >
                {text("e2e.finish")}
              </button>
            </div>
          </form>
        )}
        {step.kind === "done" && (
          <>
            <h2 id={titleId}>{text("e2e.doneTitle")}</h2>
            <p className="e2e-lead">
              <Icon name="check" className="e2e-lead-icon e2e-done-icon" />
              <span>{text("e2e.doneBody")}</span>
            </p>
            <div className="dialog-actions">
              <button type="button" className="button primary" autoFocus onClick={onClose}>
                {text("common.done")}
              </button>
            </div>
          </>
        )}
      </div>
    </Dialog>
  );
}
