// A file that is not shown inline: its badge, name, state line and the one button that fits.

import { useEffect, useState } from "react";
import { asCommandError, filesApi } from "../../commands";
import { errorText, formatByteSize, useText } from "../../i18n";
import { useStore } from "../../lib/store";
import type { Attachment } from "../../stores/chatRecords";
import { applyChatEvent, chatStore, downloadDone } from "../../stores/chatStore";
import { showToast } from "../../stores/toastStore";
import { fileCardState } from "./fileCard.rules";
import { extensionBadge } from "../../lib/media.rules";
import "./attachments.css";

// A cancelled download was the person's own doing: nothing to tell them.
function failed(caught: unknown): void {
  const code = asCommandError(caught).code;
  if (code !== "download.cancelled") showToast("error", errorText(code));
}

export function FileCard({ item }: { item: Attachment }) {
  const text = useText();
  const cached = useStore(chatStore, (state) => state.cached.has(item.id));
  const progress = useStore(chatStore, (state) => state.downloads.get(item.id) ?? null);
  const [busy, setBusy] = useState(false);
  const [savedHere, setSavedHere] = useState(false);
  const ready = item.status === "ready";

  useEffect(() => {
    if (!ready || chatStore.get().cached.has(item.id)) return;
    let live = true;
    filesApi.cached([item.id]).then(
      (ids) => {
        if (live && Array.isArray(ids) && ids.includes(item.id))
          applyChatEvent({ kind: "cached", attachment_ids: [item.id], cached: true });
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [item.id, ready]);

  const download = progress ?? (busy ? { received: 0, total: item.size_bytes } : null);
  const state = fileCardState(item, { cached, download, savedHere });
  const run = async (work: () => Promise<void>) => {
    setBusy(true);
    try {
      await work();
    } catch (caught) {
      failed(caught);
    } finally {
      setBusy(false);
      downloadDone(item.id);
    }
  };
  const fetch = () => run(async () => void (await filesApi.fetch(item.id)));
  const save = () =>
    run(async () => {
      if ((await filesApi.save(item.id, item.filename)) !== true) return;
      setSavedHere(true);
      showToast("ok", text("file.saved"));
    });

  const line = state.line;
  return (
    <div className="file-card" role="group" aria-label={item.filename} data-attachment-id={item.id}>
      <span className="file-badge" aria-hidden="true">
        {extensionBadge(item.filename)}
      </span>
      <div className="file-text">
        <bdi className="file-name">{item.filename}</bdi>
        {line.kind === "progress" ? (
          <progress
            className="file-progress"
            max={100}
            value={line.percent}
            aria-label={text("file.downloading", { percent: `${line.percent}%` })}
          />
        ) : (
          <span className="file-line">
            {line.kind === "bad"
              ? text(line.key)
              : line.kind === "checking"
                ? text("file.checking")
                : line.cached
                  ? `${formatByteSize(item.size_bytes)} · ${text("file.inApp")}`
                  : formatByteSize(item.size_bytes)}
          </span>
        )}
      </div>
      {state.action === "cancel" && (
        <button
          type="button"
          className="file-action"
          onClick={() => void filesApi.cancelDownload(item.id).catch(failed)}
        >
          {text("file.cancelDownload")}
        </button>
      )}
      {state.action === "reveal" && (
        <button type="button" className="file-action" onClick={() => void filesApi.reveal(item.id).catch(failed)}>
          {text("file.showInFolder")}
        </button>
      )}
      {state.action === "save" && (
        <button type="button" className="file-action" onClick={() => void save()}>
          {text("file.saveToComputer")}
        </button>
      )}
      {state.action === "fetch" && (
        <button type="button" className="file-action" disabled={!state.enabled} onClick={() => void fetch()}>
          {text("file.download", { name: item.filename })}
        </button>
      )}
    </div>
  );
}
