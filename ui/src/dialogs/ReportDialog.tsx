// "Report a message" or "Report {name}": a reason, an optional note, the messages that go with
// the report (asked for on opening), and whether to block the person too.

import { useEffect, useId, useState } from "react";
import { asCommandError, chatApi, type ReportReason } from "../commands";
import { t, useText, type TextKey } from "../i18n";
import { Dialog } from "../widgets/Dialog";
import { ErrorNotice } from "../widgets/ErrorNotice";
import { showToast } from "../stores/toastStore";
import { closeSafetyDialog, type ReportRequest } from "../stores/dialogStore";
import { readPreview, reportCommentMax, reportDraft, reportReasons, type PreviewMessage } from "./report.rules";

function Preview({ request, messages }: { request: ReportRequest; messages: PreviewMessage[] | null }) {
  const text = useText();
  if (messages === null) return null;
  if (messages.length === 0) return <p className="dialog-note">{text("report.noMessages")}</p>;
  return (
    <div className="report-preview">
      <p className="dialog-note">{text(request.encrypted ? "report.consentEncrypted" : "report.consentPlain")}</p>
      <ul>
        {messages.map((message) => (
          <li key={message.id} data-reported={message.id === request.messageId || undefined}>
            <bdi>{message.body}</bdi>
            {message.files > 0 && <span className="report-files">{text("report.files", { n: message.files })}</span>}
          </li>
        ))}
      </ul>
    </div>
  );
}

export function ReportDialog({ request }: { request: ReportRequest }) {
  const text = useText();
  const id = useId();
  const [reason, setReason] = useState<ReportReason | null>(null);
  const [comment, setComment] = useState("");
  const [block, setBlock] = useState(false);
  const [preview, setPreview] = useState<PreviewMessage[] | null>(null);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [previewFailure, setPreviewFailure] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    chatApi
      .reportPreview(reportDraft(request, "spam", "", false))
      .then((answer) => live && setPreview(readPreview(answer)))
      .catch((caught: unknown) => live && setPreviewFailure(asCommandError(caught).code));
    return () => {
      live = false;
    };
  }, [request]);

  const send = async () => {
    if (!reason) return;
    setBusy(true);
    setFailure(null);
    try {
      await chatApi.report(reportDraft(request, reason, comment, block));
      closeSafetyDialog();
      showToast("ok", block ? t("report.sentBlocked", { name: request.name }) : t("report.sent"));
    } catch (caught) {
      setFailure(asCommandError(caught).code);
      setBusy(false);
    }
  };

  const title = request.messageId ? text("report.titleMessage") : text("report.titlePerson", { name: request.name });
  return (
    <Dialog labelledBy={`${id}-title`} onClose={closeSafetyDialog} closable={!busy}>
      <form
        className="report-form"
        onSubmit={(event) => {
          event.preventDefault();
          void send();
        }}
      >
        <h2 id={`${id}-title`}>{title}</h2>
        <fieldset className="report-reasons" disabled={busy}>
          <legend>{text("report.why")}</legend>
          {reportReasons.map((value) => (
            <label key={value}>
              <input
                type="radio"
                name={`${id}-reason`}
                value={value}
                checked={reason === value}
                onChange={() => setReason(value)}
              />
              {text(`report.reason.${value}` as TextKey)}
            </label>
          ))}
        </fieldset>
        <label htmlFor={`${id}-note`} className="settings-row-label">
          {text("report.note")}
        </label>
        <textarea
          id={`${id}-note`}
          className="settings-input"
          rows={3}
          maxLength={reportCommentMax}
          value={comment}
          disabled={busy}
          onChange={(event) => setComment(event.target.value)}
        />
        {previewFailure ? <ErrorNotice code={previewFailure} /> : <Preview request={request} messages={preview} />}
        <label className="report-block">
          <input type="checkbox" checked={block} disabled={busy} onChange={(event) => setBlock(event.target.checked)} />
          {text("report.alsoBlock", { name: request.name })}
        </label>
        {failure && <ErrorNotice code={failure} />}
        <div className="dialog-actions">
          <button type="button" className="button" disabled={busy} onClick={closeSafetyDialog}>
            {text("common.cancel")}
          </button>
          <button type="submit" className="button danger" disabled={busy || !reason} aria-busy={busy}>
            {text("report.send")}
          </button>
        </div>
      </form>
    </Dialog>
  );
}
