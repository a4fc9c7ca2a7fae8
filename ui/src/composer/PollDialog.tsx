// Creating a poll: a question, two to twelve options, and whether several may be picked.

import { useEffect, useId, useRef, useState } from "react";
import { asCommandError, chatApi, type CommandError, type Uuid } from "../commands";
import { useText, type TextKey } from "../i18n";
import { Dialog } from "../widgets/Dialog";
import { ErrorNotice } from "../widgets/ErrorNotice";
import { checkPoll, clipOption, maxOptions, minOptions } from "./poll.rules";

export function PollDialog({ chatId, onClose }: { chatId: Uuid; onClose: () => void }) {
  const text = useText();
  const id = useId();
  const [question, setQuestion] = useState("");
  const [options, setOptions] = useState<string[]>(["", ""]);
  const [multi, setMulti] = useState(false);
  const [refusal, setRefusal] = useState<{ error: TextKey; repeated: ReadonlySet<number> } | null>(null);
  const [failure, setFailure] = useState<CommandError | null>(null);
  const [busy, setBusy] = useState(false);
  const fields = useRef<Array<HTMLInputElement | null>>([]);
  const [focusAt, setFocusAt] = useState<number | null>(null);

  useEffect(() => {
    if (focusAt === null) return;
    fields.current[focusAt]?.focus();
    setFocusAt(null);
  }, [focusAt]);

  const addOption = () => {
    if (options.length >= maxOptions) return;
    setOptions([...options, ""]);
    setFocusAt(options.length);
  };
  const removeOption = (index: number) => {
    setOptions(options.filter((_, i) => i !== index));
    setRefusal(null);
  };

  const send = async () => {
    const check = checkPoll(question, options);
    if (!check.ok) {
      setRefusal(check);
      return;
    }
    setRefusal(null);
    setFailure(null);
    setBusy(true);
    try {
      await chatApi.sendPoll(chatId, check.question, check.options, multi);
      onClose();
    } catch (caught) {
      setFailure(asCommandError(caught));
      setBusy(false);
    }
  };

  return (
    <Dialog labelledBy={`${id}-title`} onClose={onClose} closable={!busy}>
      <form
        className="poll-dialog"
        onSubmit={(event) => {
          event.preventDefault();
          if (!busy) void send();
        }}
      >
        <h2 id={`${id}-title`}>{text("poll.title")}</h2>
        <label className="poll-field">
          <span>{text("poll.question")}</span>
          <input
            className="poll-input"
            autoFocus
            value={question}
            placeholder={text("poll.questionPlaceholder")}
            aria-invalid={refusal?.error === "poll.needQuestion" || undefined}
            onChange={(event) => setQuestion(event.target.value)}
          />
        </label>
        <fieldset className="poll-options">
          <legend>{text("poll.options")}</legend>
          {options.map((option, index) => (
            <div key={index} className="poll-option-line">
              <input
                ref={(field) => {
                  fields.current[index] = field;
                }}
                className="poll-input"
                aria-label={text("poll.optionN", { n: index + 1 })}
                value={option}
                aria-invalid={refusal?.repeated.has(index) || undefined}
                onChange={(event) => {
                  const value = clipOption(event.target.value);
                  setOptions(options.map((old, i) => (i === index ? value : old)));
                }}
                onKeyDown={(event) => {
                  if (event.key !== "Enter" || event.nativeEvent.isComposing) return;
                  event.preventDefault();
                  if (index === options.length - 1) addOption();
                  else setFocusAt(index + 1);
                }}
              />
              {options.length > minOptions && (
                <button
                  type="button"
                  className="icon-button poll-remove"
                  aria-label={text("poll.removeOption", { n: index + 1 })}
                  onClick={() => removeOption(index)}
                >
                  ×
                </button>
              )}
            </div>
          ))}
          {options.length < maxOptions && (
            <button type="button" className="link-button poll-add" onClick={addOption}>
              {text("poll.addOption")}
            </button>
          )}
        </fieldset>
        <label className="poll-multi">
          <input type="checkbox" checked={multi} onChange={(event) => setMulti(event.target.checked)} />
          <span>{text("poll.multi")}</span>
        </label>
        {refusal && (
          <p className="poll-refusal" role="alert">
            {text(refusal.error)}
          </p>
        )}
        {failure && <ErrorNotice code={failure.code} requestId={failure.requestId} />}
        <div className="dialog-actions">
          <button type="button" className="button" disabled={busy} onClick={onClose}>
            {text("common.cancel")}
          </button>
          <button type="submit" className="button primary" disabled={busy} aria-busy={busy}>
            {text("poll.send")}
          </button>
        </div>
      </form>
    </Dialog>
  );
}
