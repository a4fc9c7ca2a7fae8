// Changing the username: a candidate checked as it is typed, then a confirmation step.

import { useEffect, useMemo, useReducer, useRef, useState } from "react";
import { accountApi, asCommandError, type CommandError } from "../commands";
import { formatLongDate, useLanguage, useText, type TextKey } from "../i18n";
import { Dialog } from "../widgets/Dialog";
import { ErrorNotice } from "../widgets/ErrorNotice";
import { showToast } from "../stores/toastStore";
import { authStore, rememberEmail, type Me } from "../stores/authStore";
import { dismissUsernameNotice, recordOwnUsernameChange } from "../stores/usernameNotice";
import {
  blockFromCheck,
  blockFromCode,
  blockText,
  checkDelayMs,
  checkErrorText,
  isNameError,
  localProblem,
  nameErrorText,
  usernameCandidate,
  usernameFieldMax,
  usernameHint,
  type Block,
} from "./username.rules";
import { UsernameChecks } from "./usernameChecks";
import { applyAnswer } from "../stores/useMe";
import { ltr } from "./ltr";

export function UsernameDialog({ me, onClose }: { me: Me; onClose: () => void }) {
  const text = useText();
  const lang = useLanguage();
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const checks = useMemo(() => new UsernameChecks(redraw), []);
  const [typed, setTyped] = useState(me.username);
  const [step, setStep] = useState<"edit" | "confirm">("edit");
  const [saving, setSaving] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const [block, setBlock] = useState<Block | null>(null);
  const [nameErrors] = useState(() => new Map<string, string>());
  const [failure, setFailure] = useState<CommandError | null>(null);
  const field = useRef<HTMLInputElement>(null);
  const typedNow = useRef(typed);
  typedNow.current = typed;

  const candidate = usernameCandidate(typed);
  const changed = candidate !== me.username;
  const problem = changed ? localProblem(candidate) : null;
  const answer = checks.answers.get(candidate)?.answer ?? null;
  const remembered = nameErrors.get(candidate);
  const error: TextKey | null = remembered ? nameErrorText(remembered) : answer ? checkErrorText(answer) : null;
  const checking = checks.running.has(candidate);

  useEffect(() => {
    if (step !== "edit") return;
    field.current?.focus();
    field.current?.select();
  }, [step]);

  // The quiet check after the last keystroke.
  useEffect(() => {
    if (!changed || problem || block || !checks.wants(candidate)) return;
    const timer = setTimeout(() => {
      void checks.check(candidate).then((checked) => {
        const found = checked && blockFromCheck(checked);
        if (found) setBlock(found);
      });
    }, checkDelayMs);
    return () => clearTimeout(timer);
  }, [candidate, changed, problem, block, checks]);

  const canGoOn = changed && !problem && !error && !block && !saving && !confirming;

  const goOn = async () => {
    const name = candidate;
    setConfirming(true);
    let checked = checks.fresh(name, Date.now());
    if (!checked && !checks.unavailable) checked = await checks.check(name);
    setConfirming(false);
    if (usernameCandidate(typedNow.current) !== name) return;
    const found = checked && blockFromCheck(checked);
    if (found) {
      setBlock(found);
      return;
    }
    if (checked === null || (checked.status === "available" && checked.can_change)) {
      setFailure(null);
      setStep("confirm");
    }
  };

  const change = async () => {
    const name = candidate;
    const old = me.username;
    recordOwnUsernameChange(name);
    setSaving(true);
    try {
      applyAnswer(await accountApi.changeUsername(name));
    } catch (caught) {
      const failed = asCommandError(caught);
      const blocked = blockFromCode(failed.code);
      if (blocked) setBlock(blocked);
      else if (isNameError(failed.code)) nameErrors.set(name, failed.code);
      else setFailure(failed);
      setSaving(false);
      setStep("edit");
      return;
    }
    if (authStore.get().lastEmail.toLowerCase() === old.toLowerCase()) rememberEmail(name);
    dismissUsernameNotice();
    showToast("ok", text("username.saved", { name: ltr(`@${name}`) }));
    onClose();
  };

  const alert = block && blockText(block, Date.now());
  return (
    <Dialog labelledBy="username-title" onClose={onClose} closable={!saving}>
      {step === "edit" ? (
        <form
          className="settings-dialog"
          onSubmit={(event) => {
            event.preventDefault();
            if (canGoOn) void goOn();
          }}
        >
          <h2 id="username-title">{text("username.title")}</h2>
          <label htmlFor="username-field" className="settings-row-label">
            {text("username.field")}
          </label>
          <div className="username-field" dir="ltr" data-disabled={block !== null || undefined}>
            <span aria-hidden="true">@</span>
            <input
              id="username-field"
              ref={field}
              dir="ltr"
              value={typed}
              maxLength={usernameFieldMax}
              autoComplete="off"
              spellCheck={false}
              disabled={block !== null}
              aria-invalid={Boolean(problem || error) || undefined}
              aria-describedby="username-hint"
              onChange={(event) => setTyped(event.target.value)}
            />
          </div>
          {error ? (
            <p id="username-hint" className="settings-field-error" role="alert">
              {text(error)}
            </p>
          ) : (
            <p id="username-hint" className="settings-row-note" aria-live="polite">
              {changed && text(usernameHint({ problem, checking, available: answer?.status === "available", error }))}
            </p>
          )}
          {alert && (
            <p className="settings-alert" role="alert">
              {alert.until ? text(alert.key, { date: formatLongDate(lang, alert.until) }) : text(alert.key)}
            </p>
          )}
          {failure && <ErrorNotice code={failure.code} requestId={failure.requestId} />}
          <ul className="settings-notes">
            <li>{text("username.noteSignIn")}</li>
            <li>{text("username.noteEvery")}</li>
            <li>{text("username.noteHeld")}</li>
          </ul>
          <div className="dialog-actions">
            <button type="button" className="button" onClick={onClose}>
              {text("common.cancel")}
            </button>
            <button type="submit" className="button primary" disabled={!canGoOn} aria-busy={confirming}>
              {text("username.next")}
            </button>
          </div>
        </form>
      ) : (
        <div className="settings-dialog">
          <h2 id="username-title">{text("username.confirmTitle")}</h2>
          <p>{text("username.confirmBody", { name: ltr(`@${candidate}`) })}</p>
          <p className="settings-row-note">{text("username.confirmOld", { name: ltr(`@${me.username}`) })}</p>
          <div className="dialog-actions">
            <button type="button" className="button" disabled={saving} onClick={() => setStep("edit")}>
              {text("username.back")}
            </button>
            <button
              type="button"
              className="button primary"
              autoFocus
              disabled={saving}
              aria-busy={saving}
              onClick={() => void change()}
            >
              {text("username.confirm")}
            </button>
          </div>
        </div>
      )}
    </Dialog>
  );
}
