// Setting, changing or clearing the person's status.

import { IconButton } from "../widgets/IconButton";
import { useRef, useState } from "react";
import { accountApi, asCommandError, type CommandError } from "../commands";
import { codePointCount, useText, type TextKey } from "../i18n";
import { EmojiPicker } from "../widgets/emoji/EmojiPicker";
import { Dialog } from "../widgets/Dialog";
import { ErrorNotice } from "../widgets/ErrorNotice";
import type { Me } from "../stores/authStore";
import {
  clearAfterChoices,
  pickText,
  quickPicks,
  readStatus,
  statusInForce,
  statusProblem,
  statusTextMax,
  statusToSend,
  type ClearAfter,
} from "../stores/status.rules";
import { applyAnswer } from "../stores/useMe";
import "./settings.css";

export function StatusDialog({ me, onClose }: { me: Me; onClose: () => void }) {
  const text = useText();
  const [current] = useState(() => {
    const status = readStatus(me.custom_status);
    return statusInForce(status, Date.now()) ? status : null;
  });
  const [emoji, setEmoji] = useState<string | null>(current?.emoji ?? null);
  const [typed, setTyped] = useState(current?.text ?? "");
  const [after, setAfter] = useState<ClearAfter>("never");
  const [picking, setPicking] = useState(false);
  const pickerEscape = useRef(false);
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<TextKey | null>(null);
  const [failure, setFailure] = useState<CommandError | null>(null);
  const left = statusTextMax - codePointCount(typed);

  const send = async (status: ReturnType<typeof statusToSend> | null) => {
    setBusy(true);
    setFailure(null);
    try {
      applyAnswer(await accountApi.setStatus(status));
      onClose();
    } catch (caught) {
      setFailure(asCommandError(caught));
      setBusy(false);
    }
  };

  // Escape closes the open picker first, then the dialog.
  const cancel = () => {
    if (pickerEscape.current) return;
    if (picking) setPicking(false);
    else onClose();
  };

  const save = () => {
    const found = statusProblem(emoji, typed);
    setProblem(found);
    if (!found) void send(statusToSend(emoji, typed, after, Date.now()));
  };

  return (
    <Dialog labelledBy="status-title" onClose={cancel} closable={!busy}>
      <form
        className="settings-dialog"
        onSubmit={(event) => {
          event.preventDefault();
          save();
        }}
      >
        <h2 id="status-title">{text("status.title")}</h2>
        <div className="status-line">
          <IconButton
            label={emoji ? text("status.emojiChange", { emoji }) : text("status.emojiPick")}
            className="icon-button status-emoji"
            disabled={busy}
            onClick={() => setPicking((open) => !open)}
          >
            {emoji ?? "🙂"}
          </IconButton>
          <label htmlFor="status-text" className="visually-hidden">
            {text("status.text")}
          </label>
          <input
            id="status-text"
            className="settings-input"
            autoFocus
            value={typed}
            placeholder={text("status.placeholder")}
            disabled={busy}
            aria-invalid={left < 0 || undefined}
            aria-describedby="status-left"
            onChange={(event) => {
              setTyped(event.target.value);
              setProblem(null);
            }}
          />
          {(emoji !== null || typed !== "") && (
            <button
              type="button"
              className="button"
              disabled={busy}
              onClick={() => {
                setEmoji(null);
                setTyped("");
              }}
            >
              {text("status.empty")}
            </button>
          )}
        </div>
        {picking && (
          <div
            className="status-picker"
            // Escape inside the picker closes it, and the dialog's own cancel that follows is let go.
            onKeyDownCapture={(event) => {
              if (event.key !== "Escape") return;
              pickerEscape.current = true;
              setTimeout(() => (pickerEscape.current = false), 0);
            }}
          >
            <EmojiPicker onPick={(picked) => setEmoji(picked)} onClose={() => setPicking(false)} />
          </div>
        )}
        <p id="status-left" className="settings-row-note" data-invalid={left < 0 || undefined}>
          {text("status.left", { n: left })}
        </p>
        {problem && (
          <p className="settings-field-error" role="alert">
            {text(problem)}
          </p>
        )}
        <fieldset className="status-picks" disabled={busy}>
          <legend className="settings-row-label">{text("status.picks")}</legend>
          {quickPicks.map((pick) => (
            <button
              key={pick.key}
              type="button"
              className="status-pick"
              onClick={() => {
                setEmoji(pick.emoji);
                setTyped(text(pickText(pick.key)));
                setAfter(pick.after);
                setProblem(null);
              }}
            >
              <span aria-hidden="true">{pick.emoji}</span> {text(pickText(pick.key))}
            </button>
          ))}
        </fieldset>
        <label className="settings-row-label" htmlFor="status-after">
          {text("status.clearAfter")}
        </label>
        <select
          id="status-after"
          className="settings-select"
          value={after}
          disabled={busy}
          onChange={(event) => setAfter(event.target.value as ClearAfter)}
        >
          {clearAfterChoices.map((choice) => (
            <option key={choice} value={choice}>
              {text(`status.after.${choice}`)}
            </option>
          ))}
        </select>
        {failure && <ErrorNotice code={failure.code} requestId={failure.requestId} />}
        <div className="dialog-actions">
          {current && (
            <button type="button" className="button" disabled={busy} onClick={() => void send(null)}>
              {text("status.clear")}
            </button>
          )}
          <button type="button" className="button" disabled={busy} onClick={onClose}>
            {text("common.cancel")}
          </button>
          <button type="submit" className="button primary" disabled={busy} aria-busy={busy}>
            {text("status.save")}
          </button>
        </div>
      </form>
    </Dialog>
  );
}
