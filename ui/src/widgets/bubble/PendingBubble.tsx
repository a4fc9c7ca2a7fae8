import { memo, useState } from "react";
import { localFileUrl, pendingItemId } from "../../commands/localFile";
import { chatApi } from "../../commands";
import { showFailure } from "../../stores/toastStore";
import { formatByteSize, formatDuration, formatTime, useLanguage, useText } from "../../i18n";
import type { OutboxEntry } from "../../stores/chatRecords";
import { failedReason, uploadShares, type SendRestriction } from "./bubble.rules";
import { useShownText } from "./useShownText";
import { StickerView, stickerRecord, timelineStickerSize } from "../stickers";
import "./bubble.css";

export interface PendingBubbleProps {
  entry: OutboxEntry;
  chat: SendRestriction;
}

// The picture of a file still uploading, served by the native side from the sent bytes.
function LocalPreview({ clientMsgId, index }: { clientMsgId: string; index: number }) {
  const [failed, setFailed] = useState(false);
  if (failed) return null;
  return (
    <img
      className="upload-preview"
      src={localFileUrl("p", pendingItemId(clientMsgId, index))}
      alt=""
      onError={() => setFailed(true)}
    />
  );
}

function UploadView({ entry, onCancel }: { entry: OutboxEntry; onCancel: (() => void) | null }) {
  const text = useText();
  const items = entry.attachments.length > 0 ? entry.attachments : entry.attachment ? [entry.attachment] : [];
  const shares = uploadShares(items);
  const firstOpen = shares.findIndex((share) => share < 1);
  const cancel = (index: number) =>
    onCancel && index === (firstOpen < 0 ? 0 : firstOpen) ? (
      <button type="button" className="bubble-cancel" aria-label={text("file.cancelSend")} onClick={onCancel}>
        ✕
      </button>
    ) : null;
  const sent = items.reduce((sum, item) => sum + item.sent_bytes, 0);
  const total = items.reduce((sum, item) => sum + item.size_bytes, 0);
  const share = total > 0 ? Math.min(1, sent / total) : 0;
  const single = items.length === 1 ? items[0]! : null;
  if (single?.kind === "voice") {
    return (
      <div className="upload-view upload-voice">
        <meter min={0} max={1} value={share} />
        <span>{formatDuration((single.duration_ms ?? 0) / 1000)}</span>
        {cancel(0)}
      </div>
    );
  }
  const visual = (item: { content_type: string }) =>
    item.content_type.startsWith("image/") || item.content_type.startsWith("video/");
  if (items.length > 1 || (single && visual(single))) {
    return (
      <div className="upload-view upload-rings">
        {items.map((item, index) => (
          <span key={index} className="upload-ring">
            {visual(item) && <LocalPreview clientMsgId={entry.client_msg_id} index={index} />}
            <meter min={0} max={1} value={shares[index]} aria-label={item.filename} />
            {cancel(index)}
          </span>
        ))}
      </div>
    );
  }
  return (
    <div className="upload-view upload-card">
      <span className="upload-name">{single?.filename}</span>
      <meter min={0} max={1} value={share} />
      <span className="upload-progress">
        {entry.state.kind === "waiting"
          ? text("file.waiting")
          : `${Math.round(share * 100)}% · ${text("file.sentOf", { sent: formatByteSize(sent), total: formatByteSize(total) })}`}
      </span>
      {cancel(0)}
    </div>
  );
}

// An outbox entry on its way: always on the own side, with its state in the meta line.
export const PendingBubble = memo(function PendingBubble({ entry, chat }: PendingBubbleProps) {
  const text = useText();
  const lang = useLanguage();
  const shown = useShownText();
  const state = entry.state.kind;
  // An outbox entry has no time of its own: it shows the time it is drawn at.
  const created = new Date();
  const uploading = entry.attachment != null || entry.attachments.length > 0;
  const sticker = stickerRecord(entry.sticker);
  const discard = () => void chatApi.discard(entry.client_msg_id).catch(showFailure);
  return (
    <div className="bubble-column bubble-own">
      <article
        className={state === "failed" ? "bubble bubble-pending bubble-failed" : "bubble bubble-pending"}
        data-client-msg-id={entry.client_msg_id}
      >
        {uploading && <UploadView entry={entry} onCancel={state === "failed" ? null : discard} />}
        {sticker && <StickerView sticker={sticker} size={timelineStickerSize} autoplay />}
        {entry.body !== "" && (
          <p className="bubble-plain" dir="auto">
            {entry.body}
          </p>
        )}
        <p className="bubble-meta">
          {state === "failed" ? (
            <span className="bubble-state-failed">{text("chat.failed")}</span>
          ) : state === "waiting" ? (
            <span>{text("chat.waiting")}</span>
          ) : (
            <>
              <time>{formatTime(lang, created)}</time>
              <span className="bubble-clock" aria-label={text("chat.sending")}>
                🕓
              </span>
            </>
          )}
        </p>
        {state === "failed" && (
          <div className="bubble-failure">
            <p>{shown(failedReason(entry.state.code, chat))}</p>
            <button type="button" onClick={() => void chatApi.retry(entry.client_msg_id).catch(showFailure)}>
              {text("chat.retry")}
            </button>
            <button type="button" onClick={discard}>
              {text("chat.discard")}
            </button>
          </div>
        )}
      </article>
    </div>
  );
});
